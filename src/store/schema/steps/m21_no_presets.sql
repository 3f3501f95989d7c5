DROP TABLE IF EXISTS strategy_preset;
DELETE FROM kv WHERE key = 'hidden_presets';
