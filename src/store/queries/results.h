#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "model/market_stat.h"
#include "model/market_view.h"
#include "model/own_house.h"
#include "model/recommendation.h"
#include "sqlite/connection.h"

/// What the pricing pass stores under its snapshot. The writers run in the pass's transaction, and
/// a later record replaces an earlier one of the same key.
namespace belvora::store::queries {

/// Also deletes the snapshot's earlier own rates.
Result<> write_own_rates(sqlite::Connection& db, std::int64_t snapshot_id,
                         std::span<const model::OwnRate> rates);
Result<> write_market_stats(sqlite::Connection& db, std::int64_t snapshot_id,
                            std::span<const model::MarketStat> stats);
Result<> write_positions(sqlite::Connection& db, std::int64_t snapshot_id,
                         std::span<const model::PricePosition> positions);
Result<> write_demand(sqlite::Connection& db, std::int64_t snapshot_id,
                      std::span<const model::DemandSignal> signals);
Result<> write_recommendations(sqlite::Connection& db, std::int64_t snapshot_id,
                               std::span<const model::Recommendation> recommendations);

/// Those of the latest usable run: by falling opportunity, then by night and room class.
Result<std::vector<model::Recommendation>> current_recommendations(sqlite::Connection& db);

/// The newest pass's results for `scope` around `recommendations`, which are the stored or the
/// live ones as the caller sees fit.
Result<model::MarketView> current_market_view(sqlite::Connection& db, model::StatScope scope,
                                              std::vector<model::Recommendation> recommendations);

/// The stored figures of the newest pass before `snapshot_id`.
Result<std::vector<model::MarketStat>> previous_stats(sqlite::Connection& db,
                                                      std::int64_t snapshot_id);

/// Their medians in one scope, by night and room class.
Result<std::map<std::pair<Date, RoomClass>, Cents>> previous_medians(sqlite::Connection& db,
                                                                     model::StatScope scope,
                                                                     std::int64_t snapshot_id);

}  // namespace belvora::store::queries
