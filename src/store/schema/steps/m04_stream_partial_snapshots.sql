-- A run takes over the screens with its first recommendation; one that stores none never does.
DROP VIEW v_latest_snapshot;
CREATE VIEW v_latest_snapshot AS
  SELECT id FROM snapshot s
  WHERE status IN ('ok', 'partial')
    OR (status = 'running' AND EXISTS (SELECT 1 FROM recommendation WHERE snapshot_id = s.id))
  ORDER BY id DESC LIMIT 1;
