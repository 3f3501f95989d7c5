ALTER TABLE recommendation ADD COLUMN standing_json TEXT;

DROP VIEW v_recommendation_current;
CREATE VIEW v_recommendation_current AS
  SELECT * FROM recommendation WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
