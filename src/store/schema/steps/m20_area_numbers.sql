-- The number by which rules name an area.
ALTER TABLE area ADD COLUMN number INTEGER NOT NULL DEFAULT 0;
