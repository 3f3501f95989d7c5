#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/rule/inputs.h"
#include "engine/rule/result.h"
#include "engine/rule/situation/situation.h"
#include "util/locked.h"

namespace belvora::engine {

/// Keeps each house's situation from one computation on the same `PassInputs` to the next, since
/// building it costs more than running the rule. Two threads with the same house take turns.
class SituationCache {
 public:
  /// Runs the house's rule, on the kept situation while the hour, the settings and the town's areas
  /// are those that it was built with.
  rule::RuleResult run_rule(const rule::SituationInputs& inputs);

 private:
  struct Slot {
    std::mutex mutex;
    std::optional<rule::Situation> situation;
    int hour = 0;
    model::EffectiveConfig config;
    std::vector<model::TownArea> areas;
  };

  /// By house key. None is ever removed.
  util::Locked<std::map<std::string, Slot>> slots_;
};

/// Runs the house's rule on a situation that is built for this run alone.
rule::RuleResult run_rule_once(const rule::SituationInputs& inputs);

}  // namespace belvora::engine
