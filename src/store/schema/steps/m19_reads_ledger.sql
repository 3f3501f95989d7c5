-- Older reads do not say which houses they covered, so they are made again.
DELETE FROM fetch_cache;
ALTER TABLE fetch_cache ADD COLUMN houses TEXT;
ALTER TABLE fetch_cache ADD COLUMN complete INTEGER NOT NULL DEFAULT 0;
ALTER TABLE fetch_cache ADD COLUMN frontier INTEGER;
ALTER TABLE fetch_cache ADD COLUMN listed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE fetch_cache ADD COLUMN total INTEGER;
