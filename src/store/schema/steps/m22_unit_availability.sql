CREATE TABLE unit_inventory_current (
  property_key TEXT NOT NULL,
  stay_date TEXT NOT NULL,
  unit_id TEXT NOT NULL,
  available INTEGER NOT NULL,
  read_at TEXT NOT NULL,
  PRIMARY KEY (property_key, stay_date, unit_id)
) WITHOUT ROWID;
