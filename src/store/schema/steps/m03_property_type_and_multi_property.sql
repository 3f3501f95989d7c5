ALTER TABLE hotel ADD COLUMN accommodation_type INTEGER;
CREATE INDEX idx_hotel_type ON hotel (accommodation_type);

-- A primary key cannot be altered, so each table that gains the house is built anew.
DROP VIEW v_own_rate_current;
DROP VIEW v_recommendation_current;
DROP VIEW v_position_current;

CREATE TABLE own_rate_v3 (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  property_key TEXT NOT NULL DEFAULT '',
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  price INTEGER NOT NULL,
  origin TEXT NOT NULL,
  PRIMARY KEY (snapshot_id, property_key, stay_date, room_class)
);
INSERT INTO own_rate_v3 SELECT snapshot_id, '', stay_date, room_class, price, origin FROM own_rate;
DROP TABLE own_rate;
ALTER TABLE own_rate_v3 RENAME TO own_rate;

CREATE TABLE price_position_v3 (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  property_key TEXT NOT NULL DEFAULT '',
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  scope TEXT NOT NULL,
  own_rate INTEGER,
  "rank" INTEGER,
  of_n INTEGER NOT NULL,
  percentile REAL,
  vs_median INTEGER,
  vs_cheapest INTEGER,
  PRIMARY KEY (snapshot_id, property_key, stay_date, room_class, scope)
);
INSERT INTO price_position_v3
  SELECT snapshot_id, '', stay_date, room_class, scope, own_rate, "rank", of_n, percentile,
    vs_median, vs_cheapest
  FROM price_position;
DROP TABLE price_position;
ALTER TABLE price_position_v3 RENAME TO price_position;

CREATE TABLE recommendation_v3 (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  property_key TEXT NOT NULL DEFAULT '',
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  action TEXT NOT NULL,
  delta INTEGER NOT NULL,
  target_price INTEGER NOT NULL,
  current_price INTEGER,
  confidence REAL NOT NULL,
  severity TEXT NOT NULL,
  revenue_opportunity INTEGER NOT NULL,
  reasons_json TEXT NOT NULL DEFAULT '[]',
  computed_at TEXT NOT NULL,
  PRIMARY KEY (snapshot_id, property_key, stay_date, room_class)
);
INSERT INTO recommendation_v3
  SELECT snapshot_id, '', stay_date, room_class, action, delta, target_price, current_price,
    confidence, severity, revenue_opportunity, reasons_json, computed_at
  FROM recommendation;
DROP TABLE recommendation;
ALTER TABLE recommendation_v3 RENAME TO recommendation;
CREATE INDEX idx_rec_opportunity ON recommendation (snapshot_id, revenue_opportunity DESC);

CREATE TABLE own_rate_override_v3 (
  property_key TEXT NOT NULL DEFAULT '',
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  price INTEGER NOT NULL,
  note TEXT,
  set_at TEXT NOT NULL,
  PRIMARY KEY (property_key, stay_date, room_class)
);
INSERT INTO own_rate_override_v3
  SELECT '', stay_date, room_class, price, note, set_at FROM own_rate_override;
DROP TABLE own_rate_override;
ALTER TABLE own_rate_override_v3 RENAME TO own_rate_override;

CREATE VIEW v_own_rate_current AS
  SELECT * FROM own_rate WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
CREATE VIEW v_recommendation_current AS
  SELECT * FROM recommendation WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
CREATE VIEW v_position_current AS
  SELECT * FROM price_position WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
