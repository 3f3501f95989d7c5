#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/figures_cache.h"
#include "engine/inputs.h"
#include "engine/rule_outcomes.h"
#include "engine/situation_cache.h"
#include "model/recommendation.h"

namespace belvora::engine {

struct PassOptions {
  /// The local hour that the rules see.
  int hour = 0;
  /// The key of the one active house to price.
  std::optional<std::string> only_house;
  /// Asks for each priced house's `RuleResult::excerpt`.
  bool describe = false;
  /// The rules run only to learn what must be read.
  bool planning = false;
  /// Nights that are about to be read, so that their reads so far do not count.
  std::span<const Date> probe_nights;
  bool price_positions = false;
  /// What earlier computations on the same inputs have worked out; null to keep nothing.
  FiguresCache* figures = nullptr;
  SituationCache* situations = nullptr;
};

/// The lists hold the priced houses in the order of the settings.
struct PassOutputs {
  /// Never null.
  std::shared_ptr<const TownFigures> town;
  /// Of each priced house's comparison market, by house key.
  std::map<std::string, SharedStats> market_by_house;
  std::vector<model::PricePosition> positions;
  std::vector<model::Recommendation> recommendations;
  std::vector<model::OwnRate> own_rates;
  RuleResults outcomes;
};

/// The one computation behind every price that is shown or stored. It writes nothing. Each house is
/// priced on a thread of its own, and one whose thread throws is left out.
PassOutputs compute_outputs(const Context& context, const config::Config& settings,
                            const PassInputs& inputs, const PassOptions& options);

/// Puts each price set by hand in the place of the rule's, which stays beside it.
void apply_hand_prices(std::span<model::Recommendation> recommendations,
                       const model::HandPrices& hand_prices);

}  // namespace belvora::engine
