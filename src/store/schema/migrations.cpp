/*
 * Brings a database up to date by running the steps it has not yet recorded. The schema_migration
 * table is the only memory of what has run, and a step is known there by its id alone. Steps run
 * in the order given, each in its own transaction, so after a failure the earlier ones stay
 * applied and the next call resumes at the failed one.
 */
#include "store/schema/migrations.h"

#include <algorithm>

#include "logging/log.h"
#include "sqlite/transaction.h"
#include "store/schema/steps.embedded.h"

namespace belvora::store::schema {
namespace {

constexpr std::string_view kCreateRecord = R"(CREATE TABLE IF NOT EXISTS schema_migration (
  id INTEGER PRIMARY KEY,
  name TEXT NOT NULL,
  applied_at TEXT NOT NULL
))";

constexpr std::string_view kRecord = R"(
    INSERT INTO schema_migration (id, name, applied_at)
    VALUES (?1, ?2, strftime('%Y-%m-%dT%H:%M:%SZ','now')))";

// The step and its record are committed together, so a step can neither run unrecorded nor be
// recorded without running. Its SQL must therefore not begin or commit a transaction itself.
Result<> apply(sqlite::Connection& db, const Migration& step) {
  BV_INFO("applying migration", {"migration", step.id}, {"name", step.name});
  return sqlite::with_tx(db, [&]() -> Result<> {
    BV_TRY(db.execute_batch(step.sql), "applying migration {} ({})", step.id, step.name);
    BV_TRY(db.run(kRecord, step.id, step.name));
    return {};
  });
}

}  // namespace

std::span<const Migration> migrations() {
  using namespace steps;
  // Static, because the returned span points into it. Steps 7 and 8 run the same SQL under two
  // ids: a store that has recorded 7 runs it once more, and a new one runs it twice in a row, so
  // that script must bear repeating.
  static const Migration kAll[] = {
      {1, "initial", kM01InitialSql},
      {2, "manual_overrides_and_events", kM02ManualOverridesAndEventsSql},
      {3, "property_type_and_multi_property", kM03PropertyTypeAndMultiPropertySql},
      {4, "stream_partial_snapshots", kM04StreamPartialSnapshotsSql},
      {5, "night_check_ledger", kM05NightCheckLedgerSql},
      {6, "fetch_cache_attempts", kM06FetchCacheAttemptsSql},
      {7, "current_state_tables", kM07CurrentStateTablesSql},
      {8, "current_state_tables_rebuilt", kM07CurrentStateTablesSql},
      {9, "inventory_and_pricing_basis", kM09InventoryAndPricingBasisSql},
      {10, "recommendation_standing", kM10RecommendationStandingSql},
      {11, "ist_from_the_hotel_system", kM11IstFromTheHotelSystemSql},
      {12, "one_value_per_thing", kM12OneValuePerThingSql},
      {13, "areas_and_rules", kM13AreasAndRulesSql},
      {14, "calendar_regions", kM14CalendarRegionsSql},
      {15, "offer_templates", kM15OfferTemplatesSql},
      {16, "night_digest", kM16NightDigestSql},
      {17, "the_rule_is_the_strategy", kM17TheRuleIsTheStrategySql},
      {18, "own_strategies", kM18OwnStrategiesSql},
      {19, "reads_ledger", kM19ReadsLedgerSql},
      {20, "area_numbers", kM20AreaNumbersSql},
      {21, "no_presets", kM21NoPresetsSql},
      {22, "unit_availability", kM22UnitAvailabilitySql},
      {23, "hand_prices", kM23HandPricesSql},
  };
  return kAll;
}

Result<> migrate(sqlite::Connection& db, std::span<const Migration> steps) {
  BV_TRY(db.execute_batch(kCreateRecord), "creating migration table");
  // The order is needed by the binary search below.
  const auto applied = BV_TRY(db.all<std::int64_t>("SELECT id FROM schema_migration ORDER BY id"));
  for (const Migration& step : steps) {
    // Only the id is compared, so editing the SQL of a recorded step does not reach a store that
    // has it; a change needs a new id.
    if (!std::ranges::binary_search(applied, step.id)) BV_TRY(apply(db, step));
  }
  return {};
}

}  // namespace belvora::store::schema
