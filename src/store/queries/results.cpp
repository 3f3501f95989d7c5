/*
 * Stores the results of a pricing pass and reads them back, for display and for comparison with
 * the snapshot before. The write functions add rows under a snapshot id and rely on their caller
 * for a transaction that spans them all. On the way back, current_market_view gathers the current
 * results into lookups by house, night and room class, while the previous_ functions look only at
 * the newest snapshot below the given one.
 */
#include "store/queries/results.h"

#include <ranges>
#include <tuple>

#include "store/queries/own_house.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

// ?1 is the snapshot id, which write_own_rates passes after the records, and the fields of each
// record fill the rest. The other inserts here work the same way, so a new column must take the
// same place in the SQL and in the record's fields.
constexpr Insert kWriteOwnRate{R"(
    INSERT OR REPLACE INTO own_rate (snapshot_id, property_key, stay_date, room_class, price, origin)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6))",
                               "preparing own rate insert", "writing own rate"};

constexpr Select kOwnRates{
    "SELECT property_key, stay_date, room_class, price FROM v_own_rate_current",
    "preparing own-rate read", "reading own rates", "collecting own rates"};

constexpr Insert kWriteStat{R"(
    INSERT OR REPLACE INTO market_stat (
      snapshot_id, stay_date, room_class, scope, n, cheapest, p25, median, p75, max_price,
      sold_out_ratio, computed_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12))",
                            "preparing market stat insert", "writing market stat"};

/// Only figures of a complete market have a median.
constexpr Select kPreviousStats{R"(
    SELECT stay_date, room_class, scope, computed_at, n, median IS NOT NULL, cheapest, p25, median,
      p75, max_price, sold_out_ratio
    FROM market_stat
    WHERE snapshot_id = (SELECT max(snapshot_id) FROM market_stat WHERE snapshot_id < ?1))",
                                "preparing the previous figures", "reading the previous figures",
                                "collecting the previous figures"};

// The subquery picks the snapshot without regard to scope. If that one has no medians for the
// scope, the result is empty. It does not go further back.
constexpr std::string_view kPreviousMedians = R"(
    SELECT stay_date, room_class, median FROM market_stat
    WHERE scope = ?1 AND median IS NOT NULL
      AND snapshot_id = (SELECT max(snapshot_id) FROM market_stat WHERE snapshot_id < ?2))";

constexpr Insert kWritePosition{R"(
    INSERT OR REPLACE INTO price_position (
      snapshot_id, property_key, stay_date, room_class, scope, own_rate, "rank", of_n, percentile,
      vs_median, vs_cheapest)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11))",
                                "preparing position insert", "writing price position"};

// The scope is fixed by ?1 because the lookup that these rows go into has no scope in its key.
// Rows with any other word for the room class are left out before they are converted.
constexpr Select kPositions{R"(
    SELECT property_key, stay_date, room_class, scope, own_rate, "rank", of_n, percentile,
      vs_median, vs_cheapest
    FROM v_position_current WHERE scope = ?1 AND room_class IN ('single', 'double', 'triple'))",
                            "preparing current positions", "reading current positions",
                            "collecting current positions"};

constexpr Insert kWriteDemand{R"(
    INSERT OR REPLACE INTO demand_signal (
      snapshot_id, stay_date, pressure, sold_out_ratio, price_index, competitor_drift,
      lead_time_days, day_of_week, event, notes_json)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10))",
                              "preparing demand insert", "writing demand signal"};

// The day of the week is forced into 1 to 7: a stored 0 reads as 1 and a 9 as 7. NULL stays NULL.
constexpr Select kDemand{R"(
    SELECT stay_date, pressure, sold_out_ratio, price_index, competitor_drift, lead_time_days,
      min(max(day_of_week, 1), 7), event, notes_json
    FROM v_demand_current)",
                         "preparing current demand", "reading current demand",
                         "collecting current demand"};

// The snapshot id and 18 fields of the recommendation make up the 19 parameters. rule_price is
// stored beside target_price so that last_rule_prices can still tell what the rules asked for when
// a price was set by hand.
constexpr Insert kWriteRecommendation{R"(
    INSERT OR REPLACE INTO recommendation (
      snapshot_id, property_key, stay_date, room_class, action, delta, target_price, current_price,
      confidence, severity, revenue_opportunity, reasons_json, computed_at, basis, available, total,
      expected_occupancy, standing_json, rule_price)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19))",
                                      "preparing recommendation insert", "writing recommendation"};

/// A detail of the wrong type reads as absent rather than costing every target price.
constexpr Select kRecommendations{R"(
    SELECT property_key, stay_date, room_class, action, delta, target_price, current_price,
      confidence, severity, revenue_opportunity, reasons_json, computed_at,
      iif(typeof(basis) = 'text', basis, 'rule'),
      iif(typeof(available) = 'integer', available, NULL),
      iif(typeof(total) = 'integer', total, NULL),
      iif(typeof(expected_occupancy) = 'real', expected_occupancy, NULL),
      standing_json,
      iif(typeof(rule_price) = 'integer', rule_price, NULL)
    FROM v_recommendation_current ORDER BY revenue_opportunity DESC, stay_date, room_class)",
                                  "preparing current recommendations",
                                  "reading current recommendations",
                                  "collecting current recommendations"};

// Flattens the nested figures into the column order of kWriteStat, after the snapshot id.
// computed_at comes last here but fourth in kPreviousStats, so the two orders cannot be exchanged.
auto stat_columns(const model::MarketStat& stat) {
  const auto& figures = stat.figures;
  return std::tuple(stat.stay_date, stat.room_class, stat.scope, figures.n, figures.cheapest,
                    figures.p25, figures.median, figures.p75, figures.max, figures.sold_out_ratio,
                    stat.computed_at);
}

/// Files records under their house, night and room class.
template <typename T>
auto file_in(model::ByRoomNight<T>& lookup) {
  // Holds a reference to the lookup, which must outlive the returned function. The record is taken
  // by value so that it can be moved into place.
  return [&lookup](auto record) {
    // The key is taken before the record is moved from. A second record with the same key
    // overwrites the first. A lookup of plain prices keeps only the price of the record.
    auto& place = lookup[model::room_night_of(record)];
    if constexpr (std::same_as<T, Cents>) {
      place = record.price;
    } else {
      place = std::move(record);
    }
  };
}

}  // namespace

// INSERT OR REPLACE would only overwrite rates with the same key. Clearing first also removes
// those that the new set no longer contains, so an empty set leaves the snapshot without own
// rates.
Result<> write_own_rates(Connection& db, std::int64_t snapshot_id,
                         std::span<const model::OwnRate> rates) {
  BV_TRY(db.run("DELETE FROM own_rate WHERE snapshot_id = ?1", snapshot_id),
         "clearing the snapshot's own rates");
  return kWriteOwnRate.each(db, rates, snapshot_id);
}

// The view converts each figure as the insert reaches it, with no second list in between.
Result<> write_market_stats(Connection& db, std::int64_t snapshot_id,
                            std::span<const model::MarketStat> stats) {
  return kWriteStat.each(db, stats | std::views::transform(stat_columns), snapshot_id);
}

Result<> write_positions(Connection& db, std::int64_t snapshot_id,
                         std::span<const model::PricePosition> positions) {
  return kWritePosition.each(db, positions, snapshot_id);
}

Result<> write_demand(Connection& db, std::int64_t snapshot_id,
                      std::span<const model::DemandSignal> signals) {
  return kWriteDemand.each(db, signals, snapshot_id);
}

Result<> write_recommendations(Connection& db, std::int64_t snapshot_id,
                               std::span<const model::Recommendation> recommendations) {
  return kWriteRecommendation.each(db, recommendations, snapshot_id);
}

// The recommendations with the largest revenue opportunity come first. Night and room class settle
// ties.
Result<std::vector<model::Recommendation>> current_recommendations(Connection& db) {
  return kRecommendations.all<model::Recommendation>(db);
}

// The caller supplies the recommendations and gives them up to the view. Everything else is read
// in one transaction, so that positions, demand, overrides and own rates show the same state even
// if another connection replaces the pass meanwhile.
Result<model::MarketView> current_market_view(Connection& db, model::StatScope scope,
                                              std::vector<model::Recommendation> recommendations) {
  model::MarketView view;
  for (auto& recommendation : recommendations)
    file_in(view.recommendations)(std::move(recommendation));
  // Demand is a matter of the night alone, so it is filed by date and not through file_in.
  const auto file_demand = [&](model::DemandSignal signal) {
    auto& place = view.demand[signal.stay_date];
    place = std::move(signal);
  };
  BV_TRY(with_tx(db, [&]() -> Result<> {
    BV_TRY(kPositions.each<model::PricePosition>(db, file_in(view.positions), scope));
    BV_TRY(kDemand.each<model::DemandSignal>(db, file_demand));
    for (const auto& price : BV_TRY(list_overrides(db))) file_in(view.overrides)(price);
    // Returned directly: the result of the last read is also that of the transaction's body.
    return kOwnRates.each<model::KeyedPrice>(db, file_in(view.own_rates));
  }));
  return view;
}

// The tuple follows the columns of kPreviousStats: night, class, scope and time, then the
// remaining eight columns make up the figures. Before the first snapshot the result is empty.
Result<std::vector<model::MarketStat>> previous_stats(Connection& db, std::int64_t snapshot_id) {
  using Stored = std::tuple<Date, RoomClass, std::string_view, UtcTime, model::Figures>;
  std::vector<model::MarketStat> stats;
  const auto keep = [&](const Stored& row) {
    const auto& [night, room_class, scope_text, computed_at, figures] = row;
    // The scope is read as text and parsed here, so a row with an unknown scope is skipped instead
    // of failing the whole read.
    if (const auto scope = model::parse_scope_key(scope_text)) {
      stats.push_back({.stay_date = night,
                       .room_class = room_class,
                       .scope = *scope,
                       .computed_at = computed_at,
                       .figures = figures});
    }
  };
  BV_TRY(kPreviousStats.each<Stored>(db, keep, snapshot_id));
  return stats;
}

// The nested pair spreads over three columns: night and room class become the key and the median
// the value, so the rows go into the map without conversion. A night without a median is absent,
// not zero.
Result<std::map<std::pair<Date, RoomClass>, Cents>> previous_medians(Connection& db,
                                                                     model::StatScope scope,
                                                                     std::int64_t snapshot_id) {
  using Median = std::pair<std::pair<Date, RoomClass>, Cents>;
  const auto rows = BV_TRY(db.all<Median>(kPreviousMedians, scope, snapshot_id));
  return std::map(rows.begin(), rows.end());
}

}  // namespace belvora::store::queries
