#pragma once

#include <chrono>
#include <vector>

#include "engine/rule/inputs.h"
#include "engine/rule/result.h"
#include "model/recommendation.h"

namespace belvora::engine::rule::guard {

struct Priced {
  /// In the order of `price::nights_to_price`, so only of classes that the house sells. A night
  /// with neither a wanted nor a current price has none.
  std::vector<model::Recommendation> recommendations;
  /// With its counters and the header's warnings, and with the reads needed to place each price.
  RuleResult result;
};

/// Passes every wanted price through the guards and writes the night's card. `started` is when the
/// pricing of the house began.
Priced apply(const SituationInputs& inputs, RuleResult result,
             std::chrono::steady_clock::time_point started);

}  // namespace belvora::engine::rule::guard
