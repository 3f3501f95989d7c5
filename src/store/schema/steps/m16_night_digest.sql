-- What a night looked like on each day it was priced.
CREATE TABLE night_digest (
  property_key TEXT NOT NULL,
  stay_date TEXT NOT NULL,
  room_class TEXT NOT NULL,
  read_date TEXT NOT NULL,
  ist INTEGER,
  soll INTEGER,
  available INTEGER,
  total INTEGER,
  median INTEGER,
  cheapest INTEGER,
  n INTEGER NOT NULL DEFAULT 0,
  p25 INTEGER,
  p75 INTEGER,
  sold_out_share REAL NOT NULL DEFAULT 0,
  PRIMARY KEY (property_key, stay_date, room_class, read_date)
) WITHOUT ROWID;
CREATE INDEX idx_digest_read ON night_digest (property_key, read_date);
