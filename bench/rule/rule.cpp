/*
 * Measures what it costs to price one house by an SQL rule. One benchmark builds the in-memory
 * tables a rule names and compares that with filling the same `rival` table through plain SQLite
 * calls. The other two run the same market rule and its guards, once with the tables built anew in
 * each round and once on tables built before the loop, so their difference is the cost of
 * building.
 */
#include <algorithm>
#include <chrono>
#include <set>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "engine/rule/price/price.h"
#include "engine/rule/situation/tables.h"
#include "support/rule/rule_town.h"

namespace belvora::engine::rule {
namespace {

using situation::Tables;
using test::must;

constexpr int kRivals = 300;
constexpr int kNights = 180;

constexpr std::string_view kMarketRule =
    "SELECT date, room, first_price(undercut(place_price('area & s3-4, km2, town', date, room, "
    "3)), "
    "median_in('city - k_apartment', date, room), ist) AS price FROM night";

/// The rows of `rival`, ready to be bound.
class RivalCells {
 public:
  // Lays all rows out in one flat list, cell after cell. `fill_bare` binds them by position, so
  // the column order of this SELECT has to match the parameters of the table's insert.
  explicit RivalCells(sqlite::Connection& db) {
    must(must(db.prepare("SELECT * FROM rival")).each([&](const sqlite::Row& row) -> Result<> {
      for (int i = 0; i < row.size(); ++i) {
        sqlite::Cell& cell = cells_.emplace_back(row.cell(i));
        // The text a row shows is only valid until the statement steps on, so the view is moved to
        // a copy in `texts_`. A set never moves its nodes, which keeps earlier views valid as it
        // grows, and equal texts are stored once.
        if (auto* text = std::get_if<std::string_view>(&cell)) *text = *texts_.emplace(*text).first;
      }
      return {};
    }));
  }

  /// The same table and indexes, with nothing but SQLite's own calls for each row.
  sqlite::Connection fill_bare() const {
    const auto& table =
        *std::ranges::find(situation::tables(), "rival", &situation::TableSpec::name);
    auto db = must(sqlite::Connection::open_in_memory());
    // One transaction spans all inserts, and the indexes are made after the rows, which is cheaper
    // than keeping them up to date row by row.
    must(db.execute_batch("PRAGMA temp_store = MEMORY; BEGIN;" + table.create_table()));
    const sqlite::Statement insert = must(db.prepare(table.insert()));
    const int width = static_cast<int>(table.columns.size());
    // SQLite counts parameters from 1, so `column` is raised before binding. With 3 columns, cells
    // 1 and 2 are only bound; cell 3 completes the row, which is then inserted, and the count
    // returns to 0 for the next one.
    for (int column = 0; const sqlite::Cell& cell : cells_) {
      bind(insert.raw(), ++column, cell);
      if (column < width) continue;
      sqlite3_step(insert.raw());
      sqlite3_reset(insert.raw());
      column = 0;
    }
    must(db.execute_batch(table.create_indexes() + "COMMIT"));
    return db;
  }

 private:
  static void bind(sqlite3_stmt* insert, int column, const sqlite::Cell& cell) {
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
      sqlite3_bind_int64(insert, column, *whole);
    } else if (const auto* real = std::get_if<double>(&cell)) {
      sqlite3_bind_double(insert, column, *real);
    } else if (const auto* text = std::get_if<std::string_view>(&cell)) {
      // SQLite makes no copy here, so the text must outlive the statement's use of it; `texts_`
      // holds it for as long as this object lives.
      sqlite3_bind_text(insert, column, text->data(), static_cast<int>(text->size()),
                        SQLITE_STATIC);
    } else {
      sqlite3_bind_null(insert, column);
    }
  }

  std::set<std::string> texts_;
  std::vector<sqlite::Cell> cells_;
};

double milliseconds_of(auto work) {
  const auto start = std::chrono::steady_clock::now();
  // The result is kept until the clock has been read, so that tearing down a database is not part
  // of the time.
  auto kept = work();
  const auto end = std::chrono::steady_clock::now();
  benchmark::DoNotOptimize(kept);
  return std::chrono::duration<double, std::milli>(end - start).count();
}

/// A whole situation with `rival`, against bare SQLite for that one table. The aim is at most 1.5.
void fill_rival(benchmark::State& state) {
  test::RuleTown town;
  town.populate(kRivals, kNights);
  const SituationInputs inputs = town.inputs("SELECT count(*) FROM rival");
  const auto build = [&] { return must(situation::build(inputs, Tables::kNamedByRule)); };
  Situation sample = build();
  const RivalCells cells(sample.db);

  // The fastest round counts, as it is the one least disturbed: 12, 10 and 11 ms give 10.
  double ours = HUGE_VAL;
  double bare = HUGE_VAL;
  for (auto _ : state) {
    ours = std::min(ours, milliseconds_of(build));
    bare = std::min(bare, milliseconds_of([&] { return cells.fill_bare(); }));
  }
  // The rule itself is the row count, so running it on the sample gives the number of rivals'
  // rows.
  state.counters["rows"] = must(sample.db.one<double>(inputs.rule()));
  state.counters["situation_ms"] = ours;
  state.counters["bare_ms"] = bare;
  state.counters["ratio"] = ours / bare;
}
BENCHMARK(fill_rival)->Iterations(5)->Unit(benchmark::kMillisecond);

/// Situation, rule and guards of one house whose rule uses `night` and market functions.
void price_a_house(benchmark::State& state) {
  test::RuleTown town;
  town.populate(kRivals, kNights);
  const SituationInputs inputs = town.inputs(kMarketRule);
  for (auto _ : state) {
    Situation built = must(situation::build(inputs, Tables::kNamedByRule));
    benchmark::DoNotOptimize(guard::apply(inputs, price::run(inputs, built, std::nullopt), {}));
  }
}
BENCHMARK(price_a_house)->Unit(benchmark::kMillisecond);

/// The same on a kept situation, as the preview and live pricing do it.
void price_it_again(benchmark::State& state) {
  test::RuleTown town;
  town.populate(kRivals, kNights);
  const SituationInputs inputs = town.inputs(kMarketRule);
  // Built once, outside the loop, so that only the rule and its guards are timed.
  Situation kept = must(situation::build(inputs, Tables::kNamedByRule));
  for (auto _ : state) {
    benchmark::DoNotOptimize(guard::apply(inputs, price::run(inputs, kept, std::nullopt), {}));
  }
}
BENCHMARK(price_it_again)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace belvora::engine::rule
