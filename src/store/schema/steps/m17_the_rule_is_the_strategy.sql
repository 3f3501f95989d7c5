DROP TABLE IF EXISTS strategy_preset;
