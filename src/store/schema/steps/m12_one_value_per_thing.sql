-- The history of every run gives way to the newest value of each thing.

-- snapshot_id has no foreign key: a price outlives the record of its run.
CREATE TABLE market_rate (
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  source TEXT NOT NULL,
  hotel_id INTEGER NOT NULL REFERENCES hotel (id) ON DELETE CASCADE,
  price INTEGER NOT NULL,
  price_before INTEGER,
  taxes_included INTEGER NOT NULL DEFAULT 1,
  offer TEXT NOT NULL,
  meal_plan TEXT NOT NULL,
  cancel_policy TEXT NOT NULL,
  rooms_left INTEGER,
  member_price INTEGER NOT NULL DEFAULT 0,
  is_sold_out INTEGER NOT NULL DEFAULT 0,
  snapshot_id INTEGER NOT NULL,
  read_at TEXT NOT NULL,
  PRIMARY KEY (stay_date, room_class, source, hotel_id)
) WITHOUT ROWID;

INSERT OR REPLACE INTO market_rate (
  stay_date, room_class, source, hotel_id, price, price_before, taxes_included, offer, meal_plan,
  cancel_policy, rooms_left, is_sold_out, snapshot_id, read_at)
SELECT stay_date,
  CASE occupancy WHEN 1 THEN 'single' WHEN 2 THEN 'double' ELSE 'triple' END,
  source, hotel_id, price_total,
  CASE WHEN price_before_discount > price_total THEN price_before_discount END,
  taxes_included,
  CASE source_room_type
    WHEN '10' THEN 'single' WHEN '9' THEN 'double' WHEN '24' THEN 'double' WHEN '8' THEN 'twin'
    WHEN '7' THEN 'triple' WHEN '4' THEN 'quadruple' WHEN '13' THEN 'family' WHEN '5' THEN 'suite'
    WHEN '1' THEN 'apartment' WHEN '12' THEN 'apartment' WHEN '26' THEN 'dorm' ELSE 'other' END,
  meal_plan, cancel_policy,
  CASE WHEN rooms BETWEEN 1 AND 99 THEN rooms END,
  is_sold_out, snapshot_id, captured_at
FROM (
  SELECT *, CASE WHEN json_valid(raw_json)
    THEN CAST(json_extract(raw_json, '$.rooms_left') AS INTEGER) END AS rooms
  FROM observation)
JOIN (
  SELECT stay_date, occupancy, source, max(snapshot_id) AS snapshot_id
  FROM observation WHERE occupancy BETWEEN 1 AND 3
  GROUP BY stay_date, occupancy, source) USING (stay_date, occupancy, source, snapshot_id)
WHERE price_total > 0 AND los = 1 AND source <> 'booking_property'
  AND stay_date >= date('now', 'localtime');

ALTER TABLE hotel ADD COLUMN page_name TEXT;
UPDATE hotel SET page_name = (
  SELECT json_extract(raw_json, '$.pageName') FROM observation
  WHERE hotel_id = hotel.id
    AND CASE WHEN json_valid(raw_json) THEN json_extract(raw_json, '$.pageName') END IS NOT NULL
  ORDER BY id DESC LIMIT 1);

DROP VIEW v_rate_current;
DROP TABLE rate_current;
DROP TABLE rate_norm;
DROP TABLE own_night_current;
DROP TABLE observation;

-- For each point of the booking curve, the reading that was taken nearest to it.
CREATE TABLE inventory_pace (
  property_key TEXT NOT NULL,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  point INTEGER NOT NULL,
  lead INTEGER NOT NULL,
  available INTEGER NOT NULL,
  total INTEGER NOT NULL,
  read_at TEXT NOT NULL,
  PRIMARY KEY (property_key, stay_date, room_class, point)
) WITHOUT ROWID;

WITH reading AS (
  SELECT *, CAST(round(julianday(stay_date) - julianday(substr(read_at, 1, 10))) AS INTEGER) AS lead
  FROM inventory),
placed AS (
  SELECT *, CASE
    WHEN lead <= 0 THEN 0 WHEN lead <= 2 THEN lead WHEN lead <= 5 THEN 3 WHEN lead <= 10 THEN 7
    WHEN lead <= 17 THEN 14 WHEN lead <= 25 THEN 21 WHEN lead <= 45 THEN 30 WHEN lead <= 75 THEN 60
    WHEN lead <= 135 THEN 90 WHEN lead <= 272 THEN 180 ELSE 365 END AS point
  FROM reading WHERE lead IS NOT NULL),
ranked AS (
  SELECT *, row_number() OVER (
    PARTITION BY property_key, stay_date, room_class, point
    ORDER BY abs(lead - point), read_at DESC) AS nearness
  FROM placed)
INSERT OR REPLACE INTO inventory_pace
  SELECT property_key, stay_date, room_class, point, lead, available, total, read_at
  FROM ranked WHERE nearness = 1;

DROP TABLE inventory;

-- The pass before the newest keeps its market figures: the market's drift is measured against them.
DELETE FROM market_stat WHERE snapshot_id NOT IN (
  SELECT DISTINCT snapshot_id FROM market_stat ORDER BY snapshot_id DESC LIMIT 2);
DELETE FROM price_position WHERE snapshot_id < (SELECT max(snapshot_id) FROM price_position);
DELETE FROM demand_signal WHERE snapshot_id < (SELECT max(snapshot_id) FROM demand_signal);
DELETE FROM recommendation WHERE snapshot_id < (SELECT max(snapshot_id) FROM recommendation);
DELETE FROM own_rate WHERE snapshot_id < (SELECT max(snapshot_id) FROM own_rate);

DROP VIEW v_market_current;
CREATE VIEW v_market_current AS
  SELECT * FROM market_stat WHERE snapshot_id = (SELECT max(snapshot_id) FROM market_stat);
DROP VIEW v_position_current;
CREATE VIEW v_position_current AS
  SELECT * FROM price_position WHERE snapshot_id = (SELECT max(snapshot_id) FROM price_position);
DROP VIEW v_demand_current;
CREATE VIEW v_demand_current AS
  SELECT * FROM demand_signal WHERE snapshot_id = (SELECT max(snapshot_id) FROM demand_signal);
DROP VIEW v_recommendation_current;
CREATE VIEW v_recommendation_current AS
  SELECT * FROM recommendation WHERE snapshot_id = (SELECT max(snapshot_id) FROM recommendation);
DROP VIEW v_own_rate_current;
CREATE VIEW v_own_rate_current AS
  SELECT * FROM own_rate WHERE snapshot_id = (SELECT max(snapshot_id) FROM own_rate);

DELETE FROM fetch_cache WHERE stay_date < date('now', 'localtime');
DELETE FROM night_check WHERE stay_date < date('now', 'localtime');
DELETE FROM pms_price_current WHERE stay_date < date('now', 'localtime');
DELETE FROM own_rate_override WHERE stay_date < date('now', 'localtime');
DELETE FROM event_day WHERE stay_date < date('now', 'localtime');
