-- The failures of a read in a row.
ALTER TABLE fetch_cache ADD COLUMN attempts INTEGER NOT NULL DEFAULT 0;
