#include <algorithm>
#include <array>
#include <chrono>
#include <memory>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "json/codec.h"
#include "sqlite/transaction.h"
#include "support/pricing/priced_town.h"

namespace belvora::engine {
namespace {

using test::must;

constexpr int kOwnHouses = 5;
constexpr int kNights = 180;
constexpr int kRivals = 300;

/// The three headers make three comparison markets.
std::string rule_of(int house, int surcharge = 0) {
  constexpr std::array kHeaders{"", "-- @stars 2, 3\n", "-- @areas 1, 2\n"};
  return fmt::format(R"({}SELECT date, room, {} + CASE
        WHEN occupancy > 0.7 THEN quantile_in('town', date, room, 75)
        WHEN lead < 14 THEN nth_price(date, room, 5)
        ELSE coalesce(median_in('town', date, room), median) * (0.9 + 0.2 * pressure) END AS price
      FROM night)",
                     kHeaders.at(static_cast<std::size_t>(house) % kHeaders.size()), surcharge);
}

/// The own houses have a price and a stock on every night, and have been priced before.
struct ReferenceTown {
  explicit ReferenceTown(int rivals) : town(clock, {.houses = rivals, .nights = kNights}) {
    std::vector<config::HotelConfig> houses;
    for (int i = 0; i < kOwnHouses; ++i) {
      houses.push_back(test::house_with_rule(fmt::format("house-{}", i), rule_of(i)));
      houses.back().area = 101 + i % 2;
    }
    settings = test::settings_with(std::move(houses), kNights);
    town.price(settings);
    town.execute(R"(
        INSERT INTO pms_price_current (property_key, stay_date, room_class, price, read_at)
        SELECT property_key, stay_date, room_class, 9500, computed_at FROM recommendation;
        INSERT INTO inventory_current (property_key, stay_date, room_class, available, total, read_at)
        SELECT property_key, stay_date, room_class, substr(stay_date, 10), 12, computed_at
        FROM recommendation)");
    town.add_run();
    town.price(settings);
  }

  test::ManualClock clock;
  test::PricedTown town;
  config::Config settings;
};

/// Bare SQLite reading the rows that a pass reads, and writing again the rows that it has written.
class Floor {
 public:
  explicit Floor(test::SeededTown& town)
      : db_(town.store()), this_pass_(fmt::format("snapshot_id = {}", town.snapshot_id())) {
    for (const char* table :
         {"own_rate", "market_stat", "price_position", "demand_signal", "recommendation"}) {
      remember(table, this_pass_);
    }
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
    Table table{.clear = fmt::format("DELETE FROM {} WHERE {}", name, condition),
                .insert = fmt::format("INSERT INTO {} VALUES ({})", name, util::join(marks, ","))};
    while (sqlite3_step(select.raw()) == SQLITE_ROW) {
      Row& row = table.rows.emplace_back();
      for (int i = 0; i < columns; ++i) {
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
    must(db.run(table.clear));
    const auto insert = must(db.prepare_cached(table.insert));
    for (const Row& row : table.rows) {
      for (int place = 1; const auto& value : row) {
        sqlite3_bind_value(insert.raw(), place++, value.get());
      }
      if (sqlite3_step(insert.raw()) != SQLITE_DONE) must<void>(fail(sqlite::last_error(db.raw())));
      sqlite3_reset(insert.raw());
    }
  }

  store::Store& db_;
  std::string this_pass_;
  std::vector<Table> tables_;
};

/// The median of several runs, in milliseconds.
double time_of(auto&& work) {
  std::array<double, 7> times{};
  for (double& time : times) {
    const auto started = std::chrono::steady_clock::now();
    work();
    const auto taken = std::chrono::steady_clock::now() - started;
    time = std::chrono::duration<double, std::milli>(taken).count();
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

/// With the writing of its answer.
void preview(ReferenceTown& reference, int surcharge) {
  const auto shown = must(
      reference.town.engine.preview_rule(reference.settings, "house-0", rule_of(0, surcharge)));
  if (shown.outcome.unpriced > 0) {
    must<void>(fail("the rule left nights unpriced: {}", util::join(shown.outcome.errors, " ")));
  }
  benchmark::DoNotOptimize(json::to_text(shown));
}

void pricing(benchmark::State& state) {
  ReferenceTown reference(kRivals);
  ReferenceTown large(4 * kRivals);
  const Floor bare(reference.town);
  for (auto _ : state) {
    const double floor = time_of([&] { bare.run(); });
    const double pass = time_of([&] { reference.town.price(reference.settings); });
    const double large_pass = time_of([&] { large.town.price(large.settings); });
    int surcharge = 0;
    const double edited = time_of([&] { preview(reference, ++surcharge); });
    const double repeated = time_of([&] { preview(reference, surcharge); });

    state.SetIterationTime(pass / 1000);
    state.SetLabel(
        fmt::format("\n  floor {:.1f} ms"
                    "\n  whole pass {:.1f} ms: {:.2f} times the floor (at most 4)"
                    "\n  four times the rivals {:.1f} ms: {:.2f} times the pass (at most 5)"
                    "\n  preview of an edited rule {:.1f} ms: {:.2f} times the floor (at most 2)"
                    "\n  the same preview again {:.1f} ms: {:.2f} times the floor (at most 0.5)",
                    floor, pass, pass / floor, large_pass, large_pass / pass, edited,
                    edited / floor, repeated, repeated / floor));
  }
}

BENCHMARK(pricing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace belvora::engine
