/*
 * Construction copies into memory the rows that the town's current snapshot has in five tables,
 * and the whole of night_digest. Each `run` then reads a fixed list of tables to the end and, in
 * one transaction, deletes the remembered rows and inserts the copies again. Delete and copy share
 * one condition, so a run leaves the tables as it found them and can be repeated. The rows must
 * therefore exist before construction: what is written later under the same condition is deleted
 * by the next run and not put back.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "sqlite/transaction.h"
#include "support/town/seeded_town.h"
#include "util/text.h"

namespace belvora::test {

/// Bare SQLite reading the rows that a pass reads, and writing again the rows that it has written.
class Floor {
 public:
  explicit Floor(SeededTown& town)
      : db_(town.store()), this_pass_(fmt::format("snapshot_id = {}", town.snapshot_id())) {
    for (const char* table :
         {"own_rate", "market_stat", "price_position", "demand_signal", "recommendation"}) {
      remember(table, this_pass_);
    }
    // The condition "1" holds for each row, so this table is copied, and later cleared, as a
    // whole.
    remember("night_digest", "1");
  }

  void run() const {
    const auto db = db_.lock_writer();
    for (const char* rows :
         {"* FROM market_rate", "* FROM hotel", "* FROM fetch_cache", "* FROM pms_price_current",
          "* FROM inventory_current", "* FROM night_digest", "* FROM event_day",
          "property_key, stay_date, room_class, target_price FROM recommendation"}) {
      read(*db, fmt::format("SELECT {}", rows));
    }
    // NOT binds looser than "=" in SQLite, so this reads the statistics of the other snapshots.
    read(*db, fmt::format("SELECT * FROM market_stat WHERE NOT {}", this_pass_));
    must(sqlite::with_tx(*db, [&] {
      for (const Table& table : tables_) write(*db, table);
      return Result<>();
    }));
  }

 private:
  struct FreeValue {
    void operator()(sqlite3_value* value) const { sqlite3_value_free(value); }
  };
  using Row = std::vector<std::unique_ptr<sqlite3_value, FreeValue>>;

  struct Table {
    std::string clear;
    std::string insert;
    std::vector<Row> rows;
  };

  void remember(std::string_view name, std::string_view condition) {
    const auto db = db_.lock_writer();
    const auto select =
        must(db->prepare(fmt::format("SELECT * FROM {} WHERE {}", name, condition)));
    const int columns = sqlite3_column_count(select.raw());
    const std::vector<std::string_view> marks(static_cast<std::size_t>(columns), "?");
    // For three columns the statement ends in "VALUES (?,?,?)". It names no columns, so it relies
    // on SELECT * giving them in the table's own order.
    Table table{.clear = fmt::format("DELETE FROM {} WHERE {}", name, condition),
                .insert = fmt::format("INSERT INTO {} VALUES ({})", name, util::join(marks, ","))};
    while (sqlite3_step(select.raw()) == SQLITE_ROW) {
      Row& row = table.rows.emplace_back();
      for (int i = 0; i < columns; ++i) {
        // SQLite's column value is valid only until the next step, so the row keeps a duplicate
        // that `FreeValue` releases.
        row.emplace_back(sqlite3_value_dup(sqlite3_column_value(select.raw(), i)));
      }
    }
    tables_.push_back(std::move(table));
  }

  static void read(sqlite::Connection& db, const std::string& sql) {
    const auto select = must(db.prepare_cached(sql));
    const int columns = sqlite3_column_count(select.raw());
    while (sqlite3_step(select.raw()) == SQLITE_ROW) {
      for (int i = 0; i < columns; ++i) {
        if (sqlite3_column_type(select.raw(), i) == SQLITE_TEXT) {
          benchmark::DoNotOptimize(sqlite3_column_text(select.raw(), i));
        } else {
          benchmark::DoNotOptimize(sqlite3_column_int64(select.raw(), i));
        }
      }
    }
    sqlite3_reset(select.raw());
  }

  static void write(sqlite::Connection& db, const Table& table) {
    // Deleting comes first, or the copies would double the rows or clash with a unique key.
    must(db.run(table.clear));
    const auto insert = must(db.prepare_cached(table.insert));
    for (const Row& row : table.rows) {
      // SQLite counts parameters from 1, though it counts columns from 0.
      for (int place = 1; const auto& value : row) {
        sqlite3_bind_value(insert.raw(), place++, value.get());
      }
      if (sqlite3_step(insert.raw()) != SQLITE_DONE) must<void>(fail(sqlite::last_error(db.raw())));
      // SQLite refuses to bind to a statement that has been stepped and not reset.
      sqlite3_reset(insert.raw());
    }
  }

  store::Store& db_;
  std::string this_pass_;
  std::vector<Table> tables_;
};

}  // namespace belvora::test
