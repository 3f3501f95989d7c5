#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/rule/inputs.h"
#include "engine/rule/scopes/coverage.h"
#include "engine/rule/town_market.h"
#include "model/market_stat.h"
#include "model/property_setup.h"

namespace belvora::engine::stats {

/// What market figures are computed from.
struct Market {
  const rule::TownMarket& offers;
  /// Each once.
  std::span<const Date> nights;
  const rule::scopes::ReadsByNight& reads;
  UtcTime now;
};

/// City, core, compset, and the area of each active house.
std::vector<model::StatScope> scopes_of(const config::Config& settings);

/// Whether `hotel` belongs to the scope, wherever else it lies. No `core` areas mean every house.
bool area_matches(const model::Hotel& hotel, model::StatScope scope,
                  std::span<const std::uint32_t> core);

/// The figures of the houses that `config` compares with: by night, priced room class and scope.
/// The three classes have the same figures, since the market is read for two guests.
std::vector<model::MarketStat> compute_market(const Market& market,
                                              const model::EffectiveConfig& config);

/// The same, but a night whose reads do not cover the whole town has no prices.
std::vector<model::MarketStat> compute_town_market(const Market& market,
                                                   const model::EffectiveConfig& config);

/// Where a house's own prices stand: one position for each of `stats`, which were computed with
/// `config`. It is ranked against every rival of the scope, comparable or not.
std::vector<model::PricePosition> price_positions(const rule::OwnHouse& house,
                                                  std::span<const model::MarketStat> stats,
                                                  const rule::TownMarket& offers,
                                                  const config::MarketConfig& config);

}  // namespace belvora::engine::stats
