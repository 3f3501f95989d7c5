WITH RECURSIVE step(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM step WHERE i < 3)
SELECT n.date, n.room,
       percentile(r.price, 40) + littlewood(demand_left, 80, 120) + has_event(add_days(n.date, i), '%messe%')
       + coalesce(rival_price('%hof%', n.date, n.room), nth_price(n.date, n.room, i)) / 100 AS price
FROM night n JOIN rival r USING (date, room), step, json_each('[1]')
WHERE r.name LIKE 'H%' AND in_period(n.date, '1-1', '12-31')
GROUP BY 1, 2
