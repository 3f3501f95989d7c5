-- What the rule worked out where a price set by hand stands in its place.
ALTER TABLE recommendation ADD COLUMN rule_price INTEGER;

DROP VIEW v_recommendation_current;
CREATE VIEW v_recommendation_current AS
  SELECT * FROM recommendation WHERE snapshot_id = (SELECT id FROM v_latest_snapshot);
