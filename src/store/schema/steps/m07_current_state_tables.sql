-- Step 8 runs this text once more.
DROP VIEW IF EXISTS v_rate_current;
DROP TABLE IF EXISTS rate_current;
DROP TABLE IF EXISTS own_night_current;

CREATE TABLE rate_current (
  hotel_id INTEGER NOT NULL REFERENCES hotel (id) ON DELETE CASCADE,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  source TEXT NOT NULL,
  snapshot_id INTEGER NOT NULL,
  changed_in INTEGER NOT NULL,
  captured_at TEXT NOT NULL,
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
  PRIMARY KEY (hotel_id, stay_date, room_class, source)
) WITHOUT ROWID;
CREATE INDEX idx_rate_current_night ON rate_current (stay_date, room_class);

CREATE TABLE own_night_current (
  hotel_id INTEGER NOT NULL REFERENCES hotel (id) ON DELETE CASCADE,
  stay_date TEXT NOT NULL,
  occupancy INTEGER NOT NULL,
  snapshot_id INTEGER NOT NULL,
  captured_at TEXT NOT NULL,
  is_sold_out INTEGER NOT NULL DEFAULT 0,
  rooms_left INTEGER,
  PRIMARY KEY (hotel_id, stay_date, occupancy)
) WITHOUT ROWID;

-- Both tables are filled oldest first, so that the newest row of each key stays.
INSERT OR REPLACE INTO rate_current
  SELECT r.hotel_id, r.stay_date, r.room_class, r.source, r.snapshot_id, r.snapshot_id,
    coalesce(s.finished_at, s.started_at, strftime('%Y-%m-%dT%H:%M:%SZ', 'now')),
    r.comparable, r.published_per_night, r.adj_breakfast, r.adj_cancellation, r.adj_tax,
    r.adj_occupancy, r.comparability, r.notes_json, r.meal_plan, r.cancel_policy, r.is_sold_out
  FROM rate_norm r LEFT JOIN snapshot s ON s.id = r.snapshot_id
  ORDER BY r.snapshot_id;

-- json_extract raises an error on a text that is no JSON, and only CASE keeps it from running.
INSERT OR REPLACE INTO own_night_current
  SELECT hotel_id, stay_date, occupancy, snapshot_id, captured_at, is_sold_out,
    CASE WHEN rooms BETWEEN 1 AND 99 THEN rooms END
  FROM (
    SELECT *, CASE WHEN json_valid(raw_json)
      THEN CAST(json_extract(raw_json, '$.rooms_left') AS INTEGER) END AS rooms
    FROM observation WHERE source = 'booking_property')
  ORDER BY snapshot_id, id;

CREATE VIEW v_rate_current AS
  SELECT r.*, h.key AS hotel_key, h.name AS hotel_name, h.district, h.stars, h.review_score,
    h.is_compset, h.is_subject
  FROM rate_current r JOIN hotel h ON h.id = r.hotel_id;
