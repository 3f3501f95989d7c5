-- Nights are YYYY-MM-DD, instants are UTC texts, money is cents and truth values are 0 or 1.

CREATE TABLE hotel (
  id INTEGER PRIMARY KEY,
  key TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  district INTEGER,
  lat REAL,
  lon REAL,
  stars REAL,
  review_score REAL,
  review_count INTEGER,
  is_subject INTEGER NOT NULL DEFAULT 0,
  is_compset INTEGER NOT NULL DEFAULT 0,
  active INTEGER NOT NULL DEFAULT 1,
  first_seen TEXT NOT NULL,
  last_seen TEXT NOT NULL
);
CREATE INDEX idx_hotel_district ON hotel (district) WHERE active = 1;
CREATE INDEX idx_hotel_compset ON hotel (is_compset) WHERE is_compset = 1;

CREATE TABLE hotel_alias (
  hotel_id INTEGER NOT NULL REFERENCES hotel (id) ON DELETE CASCADE,
  source TEXT NOT NULL,
  source_hotel_id TEXT NOT NULL,
  source_name TEXT,
  confidence REAL NOT NULL DEFAULT 1.0,
  PRIMARY KEY (source, source_hotel_id)
);
CREATE INDEX idx_alias_hotel ON hotel_alias (hotel_id);

-- One collection run. AUTOINCREMENT, so that the id of a discarded run is never used again.
CREATE TABLE snapshot (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  started_at TEXT NOT NULL,
  finished_at TEXT,
  status TEXT NOT NULL,
  dates_requested INTEGER NOT NULL DEFAULT 0,
  dates_collected INTEGER NOT NULL DEFAULT 0,
  observations INTEGER NOT NULL DEFAULT 0,
  pages_fetched INTEGER NOT NULL DEFAULT 0,
  errors_json TEXT NOT NULL DEFAULT '[]'
);
CREATE INDEX idx_snapshot_status ON snapshot (status, started_at DESC);

CREATE TABLE observation (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  captured_at TEXT NOT NULL,
  source TEXT NOT NULL,
  hotel_id INTEGER NOT NULL REFERENCES hotel (id) ON DELETE CASCADE,
  stay_date TEXT NOT NULL,
  los INTEGER NOT NULL DEFAULT 1,
  occupancy INTEGER NOT NULL,
  room_name TEXT,
  source_room_type TEXT,
  beds INTEGER,
  meal_plan TEXT NOT NULL,
  cancel_policy TEXT NOT NULL,
  free_cancel_until TEXT,
  price_total INTEGER NOT NULL,
  currency TEXT NOT NULL,
  taxes_included INTEGER NOT NULL,
  price_before_discount INTEGER,
  is_sold_out INTEGER NOT NULL DEFAULT 0,
  raw_json TEXT,
  UNIQUE (snapshot_id, source, hotel_id, stay_date, occupancy, los)
);
CREATE INDEX idx_obs_date ON observation (stay_date, occupancy);
CREATE INDEX idx_obs_hotel ON observation (hotel_id, stay_date);
CREATE INDEX idx_obs_snap ON observation (snapshot_id);
CREATE INDEX idx_obs_hist ON observation (hotel_id, stay_date, captured_at);

CREATE TABLE rate_norm (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  source TEXT NOT NULL,
  hotel_id INTEGER NOT NULL REFERENCES hotel (id) ON DELETE CASCADE,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  comparable INTEGER NOT NULL,
  published_per_night INTEGER NOT NULL,
  adj_breakfast INTEGER NOT NULL DEFAULT 0,
  adj_cancellation INTEGER NOT NULL DEFAULT 0,
  adj_tax INTEGER NOT NULL DEFAULT 0,
  adj_occupancy INTEGER NOT NULL DEFAULT 0,
  comparability REAL NOT NULL,
  notes_json TEXT NOT NULL DEFAULT '[]',
  meal_plan TEXT NOT NULL,
  cancel_policy TEXT NOT NULL,
  is_sold_out INTEGER NOT NULL DEFAULT 0,
  UNIQUE (snapshot_id, source, hotel_id, stay_date, room_class)
);
CREATE INDEX idx_norm_lookup ON rate_norm (snapshot_id, stay_date, room_class);
CREATE INDEX idx_norm_hotel ON rate_norm (hotel_id, stay_date, room_class);

CREATE TABLE market_stat (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  scope TEXT NOT NULL,
  n INTEGER NOT NULL,
  cheapest INTEGER,
  p25 INTEGER,
  median INTEGER,
  p75 INTEGER,
  max_price INTEGER,
  sold_out_ratio REAL NOT NULL DEFAULT 0,
  computed_at TEXT NOT NULL,
  PRIMARY KEY (snapshot_id, stay_date, room_class, scope)
);
CREATE INDEX idx_mstat_date ON market_stat (stay_date, room_class, scope);

CREATE TABLE price_position (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  scope TEXT NOT NULL,
  own_rate INTEGER,
  "rank" INTEGER,
  of_n INTEGER NOT NULL,
  percentile REAL,
  vs_median INTEGER,
  vs_cheapest INTEGER,
  PRIMARY KEY (snapshot_id, stay_date, room_class, scope)
);

CREATE TABLE demand_signal (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  stay_date TEXT NOT NULL,
  pressure REAL NOT NULL,
  sold_out_ratio REAL NOT NULL,
  price_index REAL NOT NULL,
  competitor_drift INTEGER NOT NULL DEFAULT 0,
  lead_time_days INTEGER NOT NULL,
  day_of_week INTEGER NOT NULL,
  event TEXT,
  notes_json TEXT NOT NULL DEFAULT '[]',
  PRIMARY KEY (snapshot_id, stay_date)
);

CREATE TABLE recommendation (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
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
  PRIMARY KEY (snapshot_id, stay_date, room_class)
);
CREATE INDEX idx_rec_opportunity ON recommendation (snapshot_id, revenue_opportunity DESC);

CREATE TABLE own_rate (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  price INTEGER NOT NULL,
  origin TEXT NOT NULL,
  PRIMARY KEY (snapshot_id, stay_date, room_class)
);

CREATE TABLE source_health (
  source TEXT PRIMARY KEY,
  enabled INTEGER NOT NULL DEFAULT 1,
  last_success TEXT,
  last_error TEXT,
  consecutive_failures INTEGER NOT NULL DEFAULT 0,
  attempts INTEGER NOT NULL DEFAULT 0,
  successes INTEGER NOT NULL DEFAULT 0,
  observations_last_run INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE fetch_cache (
  cache_key TEXT PRIMARY KEY,
  source TEXT NOT NULL,
  stay_date TEXT NOT NULL,
  occupancy INTEGER NOT NULL,
  fetched_at TEXT NOT NULL,
  ok INTEGER NOT NULL,
  observations INTEGER NOT NULL DEFAULT 0,
  note TEXT
);
CREATE INDEX idx_cache_age ON fetch_cache (source, fetched_at);

CREATE TABLE kv (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);

CREATE VIEW v_latest_snapshot AS
  SELECT id FROM snapshot WHERE status IN ('ok', 'partial') ORDER BY id DESC LIMIT 1;
CREATE VIEW v_market_current AS
  SELECT * FROM market_stat WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
CREATE VIEW v_position_current AS
  SELECT * FROM price_position WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
CREATE VIEW v_demand_current AS
  SELECT * FROM demand_signal WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
CREATE VIEW v_recommendation_current AS
  SELECT * FROM recommendation WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
CREATE VIEW v_own_rate_current AS
  SELECT * FROM own_rate WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
CREATE VIEW v_rate_current AS
  SELECT r.*, h.key AS hotel_key, h.name AS hotel_name, h.district, h.stars, h.review_score,
    h.is_compset, h.is_subject
  FROM rate_norm r JOIN hotel h ON h.id = r.hotel_id
  WHERE r.snapshot_id = (SELECT id FROM v_latest_snapshot);
