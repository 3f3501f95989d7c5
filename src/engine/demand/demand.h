#pragma once

#include <functional>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "model/calendar.h"
#include "model/market_stat.h"
#include "util/result.h"

/// How strong the town's demand is, night by night.
namespace belvora::engine::demand {

/// By night and room class.
using Medians = std::map<std::pair<Date, RoomClass>, Cents>;

struct DemandInputs {
  Date today;
  /// The town's figures, and those of the pass on the snapshot before.
  std::span<const model::MarketStat> stats;
  std::span<const model::MarketStat> previous_stats;
  /// Asked when `previous_stats` have no median in the scope.
  std::function<Result<Medians>(model::StatScope)> read_previous_medians;
  /// At most one for each night.
  std::span<const model::CalendarDay> events;
};

/// One signal for each night on which the market shows a house, ascending.
std::vector<model::DemandSignal> compute_demand(const DemandInputs& inputs);

}  // namespace belvora::engine::demand
