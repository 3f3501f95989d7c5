/*
 * Keeps the latest outcome of each house's rule as a shared constant object, so a reader can go on
 * using one while `record` puts another in its place.
 */
#include "engine/rule_outcomes.h"

namespace belvora::engine {

std::shared_ptr<const rule::RuleResult> RuleOutcomes::rule_outcome_for(
    const std::string& house_key) const {
  return outcomes_.with([&](const ByHouse& outcomes) {
    const auto found = outcomes.find(house_key);
    return found == outcomes.end() ? nullptr : found->second;
  });
}

void RuleOutcomes::record(const config::Config& settings, RuleResults results) {
  for (const config::HotelConfig* house : settings.active_hotels()) {
    const std::string key = house->key();
    std::shared_ptr<const rule::RuleResult> outcome;
    if (auto result = results.extract(key)) {
      result.mapped().answer = std::vector<rule::AnswerRow>();
      result.mapped().excerpt.reset();
      outcome = std::make_shared<const rule::RuleResult>(std::move(result.mapped()));
    }
    // The swap moves the old outcome out of the map, so it is released after the lock. Without a
    // result, null is stored, which reads like a missing house.
    outcomes_.with([&](ByHouse& outcomes) { outcomes[key].swap(outcome); });
  }
}

}  // namespace belvora::engine
