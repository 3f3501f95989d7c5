CREATE TABLE offer_template (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  lang TEXT NOT NULL DEFAULT 'de',
  body TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
