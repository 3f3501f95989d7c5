ALTER TABLE hotel ADD COLUMN area INTEGER;
ALTER TABLE hotel ADD COLUMN area_name TEXT;
CREATE INDEX idx_hotel_area ON hotel (area) WHERE active = 1;

-- id is the booking platform's district id and city its destination id.
CREATE TABLE area (
  id INTEGER NOT NULL,
  city TEXT NOT NULL,
  name TEXT NOT NULL,
  name_de TEXT NOT NULL,
  hotels INTEGER,
  lat REAL,
  lon REAL,
  resolved_at TEXT NOT NULL,
  PRIMARY KEY (city, id)
) WITHOUT ROWID;
CREATE INDEX idx_area_name ON area (city, name);

CREATE TABLE area_unknown (
  city TEXT NOT NULL,
  name TEXT NOT NULL,
  asked_at TEXT NOT NULL,
  PRIMARY KEY (city, name)
) WITHOUT ROWID;

CREATE TABLE strategy_preset (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  description TEXT NOT NULL DEFAULT '',
  sql TEXT NOT NULL,
  builtin INTEGER NOT NULL DEFAULT 0,
  updated_at TEXT NOT NULL
);
