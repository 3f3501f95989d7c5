/*
 * Works out market statistics and demand for one set of pass inputs and remembers them, so that
 * pricing several houses or trying several rules repeats no work. A call first drops what is
 * remembered if the market settings or scopes have changed, then lists the setups still unknown,
 * computes the town's figures if needed, and last those of the missing setups. Callers receive
 * shared pointers to constant data, which outlive a later reset.
 */
#include "engine/figures_cache.h"

#include <algorithm>

#include "engine/demand/demand.h"
#include "engine/rule/result.h"
#include "engine/side_by_side.h"
#include "engine/stats/market_stats.h"
#include "logging/log.h"
#include "store/queries/results.h"
#include "store/store.h"

namespace belvora::engine {
namespace {

using model::PropertySetup;

// Takes the settings by value, so that the override touches only this copy and setups computed
// side by side do not see each other's.
model::EffectiveConfig with_setup(config::Config settings, const PropertySetup& setup) {
  model::override_market_with_property(settings, setup);
  return settings;
}

SharedStats share(std::vector<model::MarketStat> stats) {
  return std::make_shared<const std::vector<model::MarketStat>>(std::move(stats));
}

TownFigures town_figures(store::Store& store, const config::Config& settings,
                         const PassInputs& inputs, const stats::Market& market) {
  const auto started = std::chrono::steady_clock::now();
  TownFigures town{.market = share(stats::compute_town_market(market, with_setup(settings, {})))};
  const auto read_previous_medians = [&](model::StatScope scope) {
    return store.with_reader([&](sqlite::Connection& db) {
      return store::queries::previous_medians(db, scope, inputs.snapshot_id);
    });
  };
  town.demand = demand::compute_demand({.today = inputs.today,
                                        .stats = *town.market,
                                        .previous_stats = inputs.previous_stats,
                                        .read_previous_medians = read_previous_medians,
                                        .events = inputs.events});
  BV_DEBUG("market and demand computed", {"rates", inputs.effective_rates()},
           {"ms", rule::milliseconds_since(started)});
  return town;
}

}  // namespace

MarketFigures FiguresCache::figures(const Context& context, const config::Config& settings,
                                    const PassInputs& inputs,
                                    std::span<const PropertySetup> setups) {
  // Held through the whole computation: a second caller waits and then finds the figures, instead
  // of computing them again.
  const std::lock_guard lock(mutex_);
  if (auto scopes = stats::scopes_of(settings); settings.market != market_ || scopes != scopes_) {
    market_ = settings.market;
    scopes_ = std::move(scopes);
    known_ = {};
  }

  std::vector<PropertySetup> missing;
  for (const PropertySetup& setup : setups) {
    // A default setup narrows nothing and is served by `town`. With setups {default, A, B, A} and
    // B known, `missing` becomes {A}.
    const bool narrows = setup != PropertySetup();
    const bool listed = std::ranges::find(missing, setup) != missing.end();
    if (narrows && !listed && !known_.by_setup.contains(setup)) missing.push_back(setup);
  }
  if (known_.town && missing.empty()) return known_;

  const rule::scopes::ReadsByNight reads(inputs.all_reads);
  const stats::Market market{*inputs.market, inputs.nights, reads, context.clock.now()};
  if (!known_.town) {
    known_.town =
        std::make_shared<const TownFigures>(town_figures(context.store, settings, inputs, market));
  }
  const auto computed = side_by_side("bv-stats", missing, [&](const PropertySetup& setup) {
    return share(stats::compute_market(market, with_setup(settings, setup)));
  });
  // `computed[i]` belongs to `missing[i]`. An empty entry is not stored, so the next call that
  // asks for that setup tries again.
  for (std::size_t i = 0; i < missing.size(); ++i) {
    if (const auto& stats = computed[i]) known_.by_setup[missing[i]] = *stats;
  }
  return known_;
}

}  // namespace belvora::engine
