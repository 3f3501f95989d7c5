/*
 * Runs a house's rule on a kept situation or on a new one. `run_rule` holds the house's slot
 * locked for the whole run, but the map only while it looks the slot up, so different houses do
 * not wait for each other's runs.
 */
#include "engine/situation_cache.h"

#include "engine/rule/price/price.h"

namespace belvora::engine {
namespace {

/// Leaves the situation in `place`, or nothing when it could not be built.
rule::RuleResult build_and_run(const rule::SituationInputs& inputs,
                               std::optional<rule::Situation>& place) {
  using rule::situation::Tables;
  const auto started = std::chrono::steady_clock::now();
  // Frees the old situation before the new one is built. If the build fails, the place stays empty
  // and the next run builds again, even with the same hour, settings and areas.
  place.reset();
  auto built =
      rule::situation::build(inputs, inputs.describe ? Tables::kAll : Tables::kNamedByRule);
  if (!built) return rule::price::situation_failed(built.error());
  return rule::price::run(inputs, place.emplace(*std::move(built)), started);
}

}  // namespace

rule::RuleResult SituationCache::run_rule(const rule::SituationInputs& inputs) {
  // A map's elements stay where they are when others are added, so the pointer outlasts the map's
  // lock.
  Slot& slot = *slots_.with([&](auto& slots) { return &slots[inputs.house().key()]; });
  const std::lock_guard lock(slot.mutex);
  auto areas = inputs.town.town_areas();
  if (slot.situation && slot.hour == inputs.hour && slot.config == inputs.config &&
      slot.areas == areas) {
    return rule::price::run(inputs, *slot.situation, std::nullopt);
  }
  slot.hour = inputs.hour;
  slot.config = inputs.config;
  slot.areas = std::move(areas);
  return build_and_run(inputs, slot.situation);
}

rule::RuleResult run_rule_once(const rule::SituationInputs& inputs) {
  std::optional<rule::Situation> situation;
  return build_and_run(inputs, situation);
}

}  // namespace belvora::engine
