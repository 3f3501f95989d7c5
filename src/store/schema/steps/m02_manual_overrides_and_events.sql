CREATE TABLE own_rate_override (
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  price INTEGER NOT NULL,
  note TEXT,
  set_at TEXT NOT NULL,
  PRIMARY KEY (stay_date, room_class)
);

CREATE TABLE event_day (
  stay_date TEXT NOT NULL,
  label TEXT NOT NULL,
  impact REAL NOT NULL DEFAULT 1.0,
  source TEXT NOT NULL DEFAULT 'builtin',
  PRIMARY KEY (stay_date, label)
);
CREATE INDEX idx_event_date ON event_day (stay_date);

CREATE TABLE source_run (
  snapshot_id INTEGER NOT NULL REFERENCES snapshot (id) ON DELETE CASCADE,
  source TEXT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0,
  successes INTEGER NOT NULL DEFAULT 0,
  observations INTEGER NOT NULL DEFAULT 0,
  pages INTEGER NOT NULL DEFAULT 0,
  duration_ms INTEGER NOT NULL DEFAULT 0,
  last_error TEXT,
  PRIMARY KEY (snapshot_id, source)
);
