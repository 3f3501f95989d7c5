-- The rooms free as the hotel system last said, and every such reading.
CREATE TABLE inventory_current (
  property_key TEXT NOT NULL,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  available INTEGER NOT NULL,
  total INTEGER NOT NULL,
  read_at TEXT NOT NULL,
  PRIMARY KEY (property_key, stay_date, room_class)
) WITHOUT ROWID;

CREATE TABLE inventory (
  property_key TEXT NOT NULL,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  available INTEGER NOT NULL,
  total INTEGER NOT NULL,
  read_at TEXT NOT NULL,
  PRIMARY KEY (property_key, stay_date, room_class, read_at)
) WITHOUT ROWID;
CREATE INDEX idx_inventory_night ON inventory (property_key, stay_date);

ALTER TABLE recommendation ADD COLUMN basis TEXT NOT NULL DEFAULT 'no_inventory';
ALTER TABLE recommendation ADD COLUMN available INTEGER;
ALTER TABLE recommendation ADD COLUMN total INTEGER;
ALTER TABLE recommendation ADD COLUMN expected_occupancy REAL;

DROP VIEW v_recommendation_current;
CREATE VIEW v_recommendation_current AS
  SELECT * FROM recommendation WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
