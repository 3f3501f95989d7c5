#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "config/config.h"
#include "engine/rule/result.h"
#include "util/locked.h"

namespace belvora::engine {

/// By house key.
using RuleResults = std::map<std::string, rule::RuleResult, std::less<>>;

/// How each house's rule last ran, in a stored pass or live. Any thread may use it.
class RuleOutcomes {
 public:
  /// Without its answer and excerpt; null when the house has not been priced.
  [[nodiscard]] std::shared_ptr<const rule::RuleResult> rule_outcome_for(
      const std::string& house_key) const;

  /// Remembers the results of the active houses, and forgets an active house that has none.
  void record(const config::Config& settings, RuleResults results);

 private:
  using ByHouse = std::map<std::string, std::shared_ptr<const rule::RuleResult>>;

  util::Locked<ByHouse> outcomes_;
};

}  // namespace belvora::engine
