ALTER TABLE event_day ADD COLUMN kind TEXT NOT NULL DEFAULT 'event';
ALTER TABLE event_day ADD COLUMN region TEXT NOT NULL DEFAULT '';
UPDATE event_day SET kind = 'own' WHERE source = 'user';

CREATE TABLE calendar_source (
  region TEXT NOT NULL,
  source TEXT NOT NULL,
  checked_at TEXT NOT NULL,
  ok INTEGER NOT NULL,
  rows INTEGER NOT NULL DEFAULT 0,
  note TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (region, source)
) WITHOUT ROWID;
