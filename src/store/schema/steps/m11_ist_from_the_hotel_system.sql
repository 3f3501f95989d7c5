-- A house's current price now comes from its hotel system, no longer from its own listing.
CREATE TABLE pms_price_current (
  property_key TEXT NOT NULL,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  price INTEGER NOT NULL,
  read_at TEXT NOT NULL,
  PRIMARY KEY (property_key, stay_date, room_class)
) WITHOUT ROWID;

DELETE FROM own_rate WHERE origin <> 'manual';
DELETE FROM rate_current WHERE source = 'booking_property';
