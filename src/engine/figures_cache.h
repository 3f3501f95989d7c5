#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/inputs.h"
#include "model/market_stat.h"
#include "model/property_setup.h"

namespace belvora::engine {

using SharedStats = std::shared_ptr<const std::vector<model::MarketStat>>;

/// The market as it looks when no rule narrows it, and the demand that follows from it.
struct TownFigures {
  /// Never null.
  SharedStats market;
  std::vector<model::DemandSignal> demand;
};

struct MarketFigures {
  std::shared_ptr<const TownFigures> town;
  std::map<model::PropertySetup, SharedStats> by_setup;
};

/// The market figures of one `PassInputs`, each computed once. Any thread may use it.
class FiguresCache {
 public:
  /// The town's, and those of each of `setups` that narrows it. The ones not yet known are computed
  /// side by side, and a setup whose thread throws is left out.
  MarketFigures figures(const Context& context, const config::Config& settings,
                        const PassInputs& inputs, std::span<const model::PropertySetup> setups);

 private:
  std::mutex mutex_;
  /// What of the settings the figures depend on.
  config::MarketConfig market_;
  std::vector<model::StatScope> scopes_;
  MarketFigures known_;
};

}  // namespace belvora::engine
