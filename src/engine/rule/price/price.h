#pragma once

#include <chrono>

#include "engine/rule/inputs.h"
#include "engine/rule/result.h"
#include "engine/rule/situation/situation.h"
#include "util/result.h"

/// From a house's rule to the prices it wants. Nothing here fails: every fault becomes a German
/// sentence in `RuleResult::errors`. Each result goes on to `guard::apply`.
namespace belvora::engine::rule::price {

/// Whether the house has a rule whose header has no errors.
bool is_runnable(const SituationInputs& inputs);

/// Runs the rule, read-only and within `inputs.time_limit`. `built_since` is when the building of a
/// fresh situation began, for the log; none for one that was kept.
RuleResult run(const SituationInputs& inputs, Situation& situation,
               std::optional<std::chrono::steady_clock::time_point> built_since);

/// For a house that is not runnable: says why, and still asks for its comparison market.
RuleResult without_rule(const SituationInputs& inputs);

RuleResult situation_failed(const Error& error);

}  // namespace belvora::engine::rule::price
