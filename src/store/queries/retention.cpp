/*
 * Prunes the store in three ways: by age, by a cut-back horizon, or the whole market at once. Each
 * public delete runs in one transaction, so a failing step leaves no half-pruned store. The sweep
 * by age goes from nights to runs to houses, because the later steps look at what the earlier ones
 * left behind. Counts of deleted rows travel back up for the log or the caller.
 */
#include "store/queries/retention.h"

#include <algorithm>

#include "logging/log.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

constexpr int kRunsKept = 50;
constexpr std::chrono::days kHouseKept{90};

// A run outside the newest ?1 still stays while a market_stat or recommendation row refers to it,
// so stored results keep their run.
constexpr std::string_view kDropOldRuns = R"(
    DELETE FROM snapshot
    WHERE id NOT IN (SELECT id FROM snapshot ORDER BY id DESC LIMIT ?1)
      AND NOT EXISTS (SELECT 1 FROM market_stat WHERE snapshot_id = snapshot.id)
      AND NOT EXISTS (SELECT 1 FROM recommendation WHERE snapshot_id = snapshot.id))";

// The subject house is never forgotten, nor is one that still has a price. Both times pass through
// datetime() so that they compare in the same text form; a last_seen it cannot parse gives NULL,
// and that house stays.
constexpr std::string_view kForgetHouses = R"(
    DELETE FROM hotel
    WHERE is_subject = 0 AND datetime(last_seen) < datetime(?1)
      AND id NOT IN (SELECT hotel_id FROM market_rate))";

// SQL cannot bind a table name, so it is formatted into the text; pass only fixed names. `night`
// itself stays.
Result<std::int64_t> drop_nights_before(Connection& db, std::string_view table, Date night) {
  return db.run(fmt::format("DELETE FROM {} WHERE stay_date < ?1", table), night);
}

Result<std::int64_t> drop_past_nights(Connection& db, Date today, Date pace_cutoff) {
  std::int64_t rows = 0;
  for (const auto* table : {"market_rate", "fetch_cache", "night_check", "pms_price_current",
                            "own_rate_override", "event_day", "unit_inventory_current"}) {
    rows += BV_TRY(drop_nights_before(db, table, today), "dropping past nights from {}", table);
  }
  // Availability keeps one night more than the tables above: on 10 June the night of 9 June stays
  // and that of 8 June goes.
  rows +=
      BV_TRY(drop_nights_before(db, "inventory_current", today - 1), "dropping past availability");
  // A digest read on its own night of arrival is spared here and falls to the next delete. One
  // read 100 days ago thus stays only if its stay_date is that same day.
  rows += BV_TRY(db.run("DELETE FROM night_digest WHERE read_date < ?1 AND read_date <> stay_date",
                        today - kDailyDigestDays),
                 "dropping old daily digests");
  rows += BV_TRY(db.run("DELETE FROM night_digest WHERE read_date < ?1", today - kClosedNightDays),
                 "dropping old closed nights");
  rows += BV_TRY(drop_nights_before(db, "inventory_pace", pace_cutoff),
                 "dropping nights the curve no longer learns from");
  return rows;
}

}  // namespace

// A window of 30 gives the night 30 days ago; 0 or a negative one gives yesterday.
Date curve_window_start(Date today, std::int64_t curve_window_days) {
  // No night lies before 1970, and a date far before it has no text that sorts.
  return today - std::max<std::int64_t>(std::min(curve_window_days, today - Date()), 1);
}

Result<> keep_small(Connection& db, UtcTime now, std::int64_t curve_window_days) {
  // Nights are calendar days in Vienna, not in UTC: 22:30 UTC on 30 June is already 1 July there.
  const Date today = util::in_vienna(now).date;
  return with_tx(db, [&]() -> Result<> {
    const auto rows =
        BV_TRY(drop_past_nights(db, today, curve_window_start(today, curve_window_days)));
    const auto runs = BV_TRY(db.run(kDropOldRuns, kRunsKept), "dropping old runs");
    // Must follow the delete of the runs, or the counters of those just dropped would still find
    // their snapshot.
    BV_TRY(db.run("DELETE FROM source_run WHERE snapshot_id NOT IN (SELECT id FROM snapshot)"),
           "dropping old run counters");
    // Comes after the past nights are gone, so a house whose last prices were for those nights can
    // go in the same sweep.
    const auto houses =
        BV_TRY(db.run(kForgetHouses, now - kHouseKept), "forgetting houses no read has listed");
    if (rows + runs + houses > 0) {
      BV_INFO("dropped what is no longer true", {"rows", rows}, {"runs", runs}, {"houses", houses});
    }
    return {};
  });
}

// With `up_to` at or before `after` the range is empty and nothing is deleted. Only the
// market_rate rows are counted in the result.
Result<std::int64_t> forget_beyond_horizon(Connection& db, Date after, Date up_to) {
  const auto forget = [&](std::string_view table) {
    return db.run(fmt::format("DELETE FROM {} WHERE stay_date > ?1 AND stay_date <= ?2", table),
                  after, up_to);
  };
  return with_tx(db, [&]() -> Result<std::int64_t> {
    const auto rates = BV_TRY(forget("market_rate"), "forgetting the market beyond the horizon");
    for (const auto* table : {"fetch_cache", "night_check", "market_stat", "price_position",
                              "demand_signal", "recommendation", "own_rate"}) {
      BV_TRY(forget(table), "forgetting {} beyond the horizon", table);
    }
    return rates;
  });
}

Result<std::int64_t> clear_market(Connection& db) {
  return with_tx(db, [&]() -> Result<std::int64_t> {
    const auto rates = BV_TRY(db.run("DELETE FROM market_rate"), "clearing the market");
    BV_TRY(db.run("DELETE FROM fetch_cache"), "clearing the fetch cache");
    return rates;
  });
}

}  // namespace belvora::store::queries
