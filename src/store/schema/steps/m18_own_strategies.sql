CREATE TABLE strategy_preset (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  sql TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
