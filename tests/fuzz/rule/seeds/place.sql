-- @name Platz drei
-- @radius 2
SELECT date, room,
       charm(first_price(place_price('area, km2 & s3-4, town', date, room, 3, 5), median, ist)) AS price,
       scope_label('area') || printf(' %.1f', share_below('all', date, room, ist)) AS why
FROM night
