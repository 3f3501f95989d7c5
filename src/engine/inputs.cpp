/*
 * Collects what a pricing computation needs from the store into one `PassInputs`. The nights are
 * settled first, since the later reads are bounded by the first and last of them and filtered
 * against the list. The built-in events are then stored, and a single read transaction fills in
 * the stamp, market, houses, histories, calendar and ledger. A failed market read ends the
 * gathering, while the other reads in that transaction fall back to empty values. The stamp can
 * also be read by itself, to find out whether inputs gathered earlier are still current.
 */
#include "engine/inputs.h"

#include <algorithm>
#include <set>

#include "engine/rule/result.h"
#include "holidays/builtin.h"
#include "logging/log.h"
#include "logging/or_empty.h"
#include "sqlite/transaction.h"
#include "store/queries/calendar.h"
#include "store/queries/market.h"
#include "store/queries/own_house.h"
#include "store/queries/pass.h"
#include "store/queries/results.h"
#include "store/queries/snapshots.h"
#include "store/store.h"

namespace belvora::engine {
namespace {

namespace queries = store::queries;
using config::Config;

constexpr std::uint8_t kGuestsRead = 2;

// Merges three sources through a set, which leaves the nights ascending and free of duplicates, as
// `is_priced`, `first` and `last` require. Extra nights before today are dropped. The check for an
// empty list comes before the market's nights are added, so those alone cannot make up for an
// empty horizon.
Result<std::vector<Date>> list_nights(store::Store& store, const Config& settings, Date today,
                                      std::span<const Date> extra_nights) {
  const auto horizon = util::horizon_dates(today, settings.market.horizon_days);
  std::set<Date> nights(horizon.begin(), horizon.end());
  std::ranges::copy_if(extra_nights, std::inserter(nights, nights.end()),
                       [&](Date night) { return night >= today; });
  if (nights.empty()) {
    return fail("horizon of {} days produced no dates", settings.market.horizon_days);
  }

  const auto in_market = BV_OR_EMPTY(
      store.with_reader([&](sqlite::Connection& db) { return queries::priced_dates(db, today); }),
      "could not list nights beyond the horizon");
  // Counted before the insert, so that only nights new to the set are logged: 30 nights asked for
  // and 32 after the insert means 2 beyond the horizon.
  const std::size_t asked_for = nights.size();
  nights.insert(in_market.begin(), in_market.end());
  if (nights.size() > asked_for) {
    BV_DEBUG("pricing nights beyond the horizon", {"nights", nights.size() - asked_for});
  }
  return std::vector(nights.begin(), nights.end());
}

// Covers the settings that decide what is gathered as well as the stored data. Switching a house
// to active changes the stamp, which matters because histories are read for active houses only.
Result<InputStamp> stamp_of(sqlite::Connection& db, const Config& settings, Date today) {
  InputStamp stamp{.today = today, .horizon_days = settings.market.horizon_days};
  stamp.data = BV_TRY(queries::data_stamp(db));
  for (const auto& house : settings.hotels) stamp.houses.emplace_back(house.key(), house.active);
  return stamp;
}

/// `rows` are ordered by night.
std::size_t count_stale_nights(std::span<const model::MarketRow> rows, std::int64_t snapshot_id) {
  // The order of the rows makes the end of each set the right place to insert, which keeps this
  // linear. If nights 1, 2 and 3 have offers and this snapshot brought some for 1 and 3, the
  // result is 3 - 2 = 1.
  std::set<Date> with_offers;
  std::set<Date> renewed;
  for (const model::MarketRow& row : rows) {
    with_offers.insert(with_offers.end(), row.stay_date);
    if (row.snapshot_id == snapshot_id) renewed.insert(renewed.end(), row.stay_date);
  }
  return with_offers.size() - renewed.size();
}

/// Fills inputs whose snapshot, day and nights are set.
class InputReader {
 public:
  InputReader(sqlite::Connection& db, const Config& settings, UtcTime now, PassInputs& inputs)
      : db_(db), settings_(settings), now_(now), inputs_(inputs) {}

  // The houses must be listed before anything looks them up through `house_of`, and the market is
  // read early because its failure makes the rest pointless. A stamp that cannot be read stays
  // unset and does not stop the gathering.
  Result<> read_inputs() {
    if (auto stamp = stamp_of(db_, settings_, inputs_.today)) inputs_.stamp = *std::move(stamp);
    BV_TRY(read_market(), "reading the effective rates");
    inputs_.previous_stats = BV_OR_EMPTY(queries::previous_stats(db_, inputs_.snapshot_id),
                                         "could not read the previous snapshot's market stats");
    inputs_.hand_prices =
        BV_OR_EMPTY(queries::load_hand_prices(db_), "could not read the prices set by hand");
    read_own_houses();
    for (const auto* house : settings_.active_hotels()) read_history(house->key());
    read_calendar();
    read_ledger();
    return {};
  }

 private:
  [[nodiscard]] Date first() const { return inputs_.nights.front(); }
  [[nodiscard]] Date last() const { return inputs_.nights.back(); }
  // A binary search, so it relies on `nights` being sorted.
  [[nodiscard]] bool is_priced(Date night) const {
    return std::ranges::binary_search(inputs_.nights, night);
  }

  /// Null for a house that is no longer configured.
  rule::OwnHouse* house_of(std::string_view key) {
    const auto house = std::ranges::find(inputs_.houses, key, &rule::OwnHouse::key);
    return house == inputs_.houses.end() ? nullptr : &*house;
  }

  Result<> read_market() {
    const auto started = std::chrono::steady_clock::now();
    auto rows = BV_TRY(queries::market_rate_rows(db_, first(), last()));
    // The query takes a range of dates, but `nights` can have gaps once it reaches past the
    // horizon. Rows in those gaps go before the stale nights are counted. Erasing keeps the order
    // by night that the count needs.
    std::erase_if(rows, [&](const model::MarketRow& row) { return !is_priced(row.stay_date); });
    inputs_.stale_nights = count_stale_nights(rows, inputs_.snapshot_id);
    inputs_.market = std::make_shared<const rule::TownMarket>(std::move(rows));
    BV_DEBUG("rates read", {"rates", inputs_.effective_rates()},
             {"ms", rule::milliseconds_since(started)});
    return {};
  }

  /// Takes those of `prices` for whose night and room class the house has none yet.
  void add_own_prices(std::span<const model::KeyedPrice> prices, const std::string& origin) {
    // A price of zero or less is skipped and leaves the place free for a later origin. `own_rates`
    // grows only when the price was really inserted, so both lists hold the same prices. If the
    // first call brings 120 and the second 99 for the same night and room class, 120 stays, with
    // one entry under the first origin.
    for (const auto& [key, night, room, price] : prices) {
      rule::OwnHouse* house = house_of(key);
      if (house && price > 0_ct && house->prices.try_emplace({night, room}, price).second) {
        inputs_.own_rates.push_back({key, night, room, price, origin});
      }
    }
  }

  void read_own_houses() {
    // All houses are added before any pointer from `house_of` is used, because growing the vector
    // could move them.
    for (const auto& house : settings_.hotels) inputs_.houses.push_back({.key = house.key()});

    auto ist = BV_OR_EMPTY(queries::current_pms_prices(db_, now_),
                           "could not read what the hotel system charges");
    std::erase_if(ist, [&](const model::KeyedPrice& row) { return !is_priced(row.stay_date); });
    // The order decides: a manual override counts only where the hotel system gave no usable
    // price.
    add_own_prices(ist, "pms");
    add_own_prices(
        BV_OR_EMPTY(queries::list_overrides(db_), "could not read manual rate overrides"),
        "manual");

    for (const auto& row : BV_OR_EMPTY(queries::inventory_rows(db_, now_),
                                       "could not read the hotel system's availability")) {
      if (auto* house = house_of(row.property_key)) {
        house->stock[{row.stay_date, row.room_class}] = {row.available, row.total, row.read_at};
      }
    }
    for (const auto& row :
         BV_OR_EMPTY(queries::last_rule_prices(db_), "could not read the last pass's prices")) {
      if (auto* house = house_of(row.property_key)) {
        house->last_prices[{row.stay_date, row.room_class}] = row.price;
      }
    }
  }

  // Each of the three reads can fail by itself. The part concerned is then treated as empty, and
  // the other parts and houses are still read.
  void read_history(const std::string& key) {
    const Date today = inputs_.today;
    const auto past = BV_OR_EMPTY(
        queries::pace_history_rows(db_, key, today, settings_.pricing.curve_window_days),
        "could not read the booking history", {"property", key});
    inputs_.histories[key] = {
        .curve = pricing::learn(past),
        .pace_ahead = BV_OR_EMPTY(queries::pace_ahead_rows(db_, key, today),
                                  "could not read the booking pace ahead", {"property", key}),
        .digests = BV_OR_EMPTY(queries::digest_rows(db_, key, today),
                               "could not read the night digest", {"property", key}),
    };
  }

  void read_calendar() {
    auto days = queries::calendar_days(db_, first(), last());
    if (!days) {
      BV_WARN("some event lookups failed; those dates score as neutral",
              {"failures", inputs_.nights.size()});
    }
    inputs_.calendar = BV_OR_EMPTY(std::move(days), "could not read the calendar for the rules");
    // Keeps the first entry of each date, which is the strongest only if the query returns each
    // day's entries together with the strongest first. Comparing with the last kept event is
    // enough for rows grouped like that.
    for (const model::CalendarDay& day : inputs_.calendar) {
      const bool strongest = inputs_.events.empty() || inputs_.events.back().date != day.date;
      if (strongest && is_priced(day.date)) inputs_.events.push_back(day);
    }
  }

  void read_ledger() {
    inputs_.all_reads =
        BV_OR_EMPTY(queries::reads_ledger(db_, first(), last()),
                    "could not read the reads' ledger; every market answer counts as uncertain");
    // Reads for other occupancies go first, so that `fresh_reads` is a subset of the same
    // two-guest reads.
    std::erase_if(inputs_.all_reads,
                  [](const model::LedgerRead& read) { return read.occupancy != kGuestsRead; });
    // The permitted age depends on how many days ahead the night lies. A read whose age equals the
    // limit already counts as outdated.
    const auto is_fresh = [&](const model::LedgerRead& read) {
      return util::age_minutes(read.fetched_at, now_) <
             settings_.collection.outdated_after(read.stay_date - inputs_.today).count();
    };
    std::ranges::copy_if(inputs_.all_reads, std::back_inserter(inputs_.fresh_reads), is_fresh);
  }

  sqlite::Connection& db_;
  const Config& settings_;
  UtcTime now_;
  PassInputs& inputs_;
};

}  // namespace

Result<PassInputs> gather_inputs(const Context& context, const Config& settings,
                                 std::int64_t snapshot_id, std::span<const Date> extra_nights) {
  // Taken once, so that the day and all ages refer to the same moment. The day is Vienna's: at
  // 22:30 UTC in summer it is already 00:30 on the next day there.
  const UtcTime now = context.clock.now();
  PassInputs inputs{.snapshot_id = snapshot_id, .today = util::in_vienna(now).date};
  inputs.nights = BV_TRY(list_nights(context.store, settings, inputs.today, extra_nights));
  // Runs before the read transaction, so that the calendar read finds the events stored here. A
  // failure is only logged.
  BV_OR_EMPTY(holidays::seed_events(context.store, settings.market.city, settings.market.region,
                                    inputs.nights.front(), inputs.nights.back()),
              "could not seed the event calendar");

  // One transaction, so that the stamp vouches for exactly what was read.
  const auto read = [&](sqlite::Connection& db) {
    return sqlite::with_tx(db,
                           [&] { return InputReader(db, settings, now, inputs).read_inputs(); });
  };
  BV_TRY(context.store.with_reader(read), "loading engine inputs");
  return inputs;
}

Result<InputStamp> read_stamped_inputs(const Context& context, const Config& settings) {
  return context.store.with_reader(
      [&](sqlite::Connection& db) { return stamp_of(db, settings, context.clock.today()); });
}

Result<std::optional<std::int64_t>> latest_snapshot(const Context& context) {
  return BV_TRY(context.store.with_reader(queries::latest_snapshot_id),
                "finding the latest snapshot");
}

}  // namespace belvora::engine
