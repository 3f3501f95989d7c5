#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/rule/inputs.h"
#include "engine/rule/scopes/coverage.h"
#include "model/reads.h"

namespace belvora::engine::rule {

/// One usable row of a rule's answer.
struct AnswerRow {
  Date date;
  RoomClass room = RoomClass::kDouble;
  /// Whole euros, at least one.
  Cents price;
  std::optional<std::string> why;

  bool operator==(const AnswerRow&) const = default;
};

/// The market that a rule's functions asked about for one night.
struct NightMarket {
  /// Its expression, and its German words.
  std::string scope;
  std::string label;
  scopes::ReadCoverage coverage;
  /// The comparable ones, ascending.
  std::vector<Cents> prices;
};

/// What came of one house's rule. A default one prices nothing.
struct RuleResult {
  /// In the rule's order; empty when the run failed.
  std::vector<AnswerRow> answer;
  /// In German: what stopped the run, or which rows it passed over.
  std::vector<std::string> errors;
  /// Those of the rule's last query, as it named them.
  std::vector<std::string> columns;
  /// What must be read for the rule's answers to be certain. Not merged.
  std::vector<model::ReadNeed> needs;
  /// Markdown samples of the situation's tables.
  std::optional<std::string> excerpt;
  ByNight<NightMarket> night_markets;
  /// Those of the rule's last query, usable or not.
  std::uint64_t rows = 0;
  /// The nights with and without a price, and those whose price a guard changed. `guard::apply`
  /// counts them.
  std::uint64_t priced = 0;
  std::uint64_t unpriced = 0;
  std::uint64_t held = 0;
  /// The run's time; after `guard::apply`, with the building of the situation.
  std::uint64_t ms = 0;
  /// Questions to the market that the reads at hand did not cover.
  std::uint64_t uncertain = 0;
};

/// For `RuleResult::ms`.
inline std::uint64_t milliseconds_since(std::chrono::steady_clock::time_point start) {
  const auto elapsed = std::chrono::steady_clock::now() - start;
  return util::saturate<std::uint64_t>(elapsed / std::chrono::milliseconds(1));
}

}  // namespace belvora::engine::rule
