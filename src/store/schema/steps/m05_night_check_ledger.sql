-- When a night was last looked at, whatever came back.
CREATE TABLE IF NOT EXISTS night_check (
  stay_date TEXT NOT NULL,
  source TEXT NOT NULL,
  occupancy INTEGER NOT NULL,
  checked_at TEXT NOT NULL,
  ok INTEGER NOT NULL DEFAULT 1,
  observations INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (stay_date, source, occupancy)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS idx_night_check_at ON night_check (checked_at);

INSERT OR IGNORE INTO night_check (stay_date, source, occupancy, checked_at, ok, observations)
  SELECT stay_date, source, occupancy, max(captured_at), 1, count(*)
  FROM observation GROUP BY stay_date, source, occupancy;
