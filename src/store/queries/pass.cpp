/*
 * Swaps the stored pricing pass for a new one and reads back the prices that the rules or the user
 * asked for. replace_pass opens the transaction and write_pass fills it: first the old rows go,
 * then the new ones are written. That order is essential, since most of the deletes take a table's
 * whole content and would remove the new rows too.
 */
#include "store/queries/pass.h"

#include <array>

#include "store/queries/own_house.h"
#include "store/queries/results.h"
#include "store/queries/shared_parts.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

// With figures of snapshots 5, 7 and 8 and a pass on 8, the subquery gives 7, so 5 and 8 go.
// Without an earlier snapshot it gives NULL. `IS NOT` then still matches the rows to drop, where
// `<>` would match none.
constexpr std::string_view kDropStats = R"(
    DELETE FROM market_stat
    WHERE snapshot_id IS NOT (SELECT max(snapshot_id) FROM market_stat WHERE snapshot_id < ?1))";

// Emptied completely before each pass. SQL cannot bind a table name, so these constants are
// formatted into the statement.
constexpr std::array kTablesOfOnePass{"price_position", "demand_signal", "recommendation",
                                      "own_rate"};

// A row whose rule_price is not an integer, NULL included, falls back to its target_price.
constexpr Select kLastRulePrices{R"(
    SELECT property_key, stay_date, room_class,
      iif(typeof(rule_price) = 'integer', rule_price, target_price)
    FROM v_recommendation_current)",
                                 "preparing current recommendations",
                                 "reading current recommendations",
                                 "collecting current recommendations"};

/// Takes an earlier pass on the same snapshot too: a target that no rule asks for any more must not
/// stay, or it would be sent to the hotel system.
Result<> drop_previous_pass(Connection& db, std::int64_t snapshot_id) {
  BV_TRY(db.run(kDropStats, snapshot_id), "keeping the newest market figures");
  for (const char* table : kTablesOfOnePass) {
    BV_TRY(db.run(fmt::format("DELETE FROM {}", table)), "keeping the newest {}", table);
  }
  return {};
}

// The digest is the one part that drop_previous_pass leaves alone, as it builds up a history over
// the days.
Result<> write_pass(Connection& db, const StoredPass& pass) {
  const std::int64_t id = pass.snapshot_id;
  BV_TRY(drop_previous_pass(db, id), "dropping the previous pass");
  BV_TRY(write_own_rates(db, id, pass.own_rates), "writing own rates");
  BV_TRY(write_market_stats(db, id, pass.stats), "writing market stats");
  BV_TRY(write_positions(db, id, pass.positions), "writing price positions");
  BV_TRY(write_demand(db, id, pass.demand), "writing demand signals");
  BV_TRY(write_recommendations(db, id, pass.recommendations), "writing recommendations");
  BV_TRY(write_night_digest(db, pass.digest), "writing the night digest");
  return {};
}

}  // namespace

Result<> replace_pass(Connection& db, const StoredPass& pass) {
  bool begun = false;
  Result<> written;
  // The body's result is kept apart from that of the transaction. An error from write_pass is
  // returned first, with its own context. If there was none, a failure lies in the transaction
  // itself, and `begun` tells whether the body was reached: if not, it failed at the beginning,
  // otherwise at the commit.
  const auto stored = with_tx(db, [&] {
    begun = true;
    return written = write_pass(db, pass);
  });
  BV_TRY(written);
  BV_TRY(stored, "{}", begun ? "committing the pass" : "beginning the pass");
  return {};
}

Result<std::vector<model::KeyedPrice>> last_rule_prices(Connection& db) {
  return kLastRulePrices.all<model::KeyedPrice>(db);
}

Result<model::HandPrices> load_hand_prices(Connection& db) {
  model::HandPrices prices;
  for (const auto& hand : BV_TRY(read_manual_prices(db))) {
    prices[{hand.house, hand.date, hand.room}] = hand.price;
  }
  return prices;
}

}  // namespace belvora::store::queries
