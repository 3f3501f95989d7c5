#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "model/hand_prices.h"
#include "model/market_stat.h"
#include "model/own_house.h"
#include "model/recommendation.h"
#include "sqlite/connection.h"

/// A pricing pass as a whole.
namespace belvora::store::queries {

struct StoredPass {
  std::int64_t snapshot_id = 0;
  std::span<const model::OwnRate> own_rates;
  std::span<const model::MarketStat> stats;
  std::span<const model::PricePosition> positions;
  std::span<const model::DemandSignal> demand;
  std::span<const model::Recommendation> recommendations;
  std::span<const model::DigestRow> digest;
};

/// Puts the pass in the place of every earlier one, in one transaction. What stays of those are the
/// digests, and the market figures of the newest snapshot before this one.
Result<> replace_pass(sqlite::Connection& db, const StoredPass& pass);

/// What the rules asked for in the current pass, whatever was set by hand in its place.
Result<std::vector<model::KeyedPrice>> last_rule_prices(sqlite::Connection& db);

/// Of two for the same house, night and room, the later.
Result<model::HandPrices> load_hand_prices(sqlite::Connection& db);

}  // namespace belvora::store::queries
