#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/hotel.h"
#include "json/fields.h"
#include "market/town.h"
#include "model/town_area.h"
#include "util/cents.h"

/// The comment lines that a house's rule begins with:
///
///     -- @name Marktmitte
///     -- @areas 7, 8
///     -- Any other line describes the rule.
namespace belvora::config::strategy {

/// Which guards hold the rule's prices, beside floor and ceiling.
struct Guards {
  bool ladder = true;
  bool unique = true;
  bool step = true;
  /// None leaves it to the settings' `max_move`.
  std::optional<Cents> step_limit;

  bool operator==(const Guards&) const = default;
  static constexpr auto fields() {
    return json::record("Guards", json::field("ladder", &Guards::ladder),
                        json::field("unique", &Guards::unique), json::field("step", &Guards::step),
                        json::field("step_limit", &Guards::step_limit));
  }
};

/// Lists are ascending and without repeats. None means that the header does not say.
struct RuleHeader {
  std::optional<std::string> name;
  std::string description;
  /// Empty for every class.
  std::optional<std::vector<std::uint8_t>> stars;
  std::optional<bool> unrated;
  /// Area ids.
  std::optional<std::vector<std::uint32_t>> areas;
  std::optional<std::uint32_t> radius_m;
  /// Accommodation types; empty for every kind.
  std::optional<std::vector<std::int64_t>> kinds;
  Guards guards;
  /// In German, one for each directive that could not be read. A rule with one prices nothing.
  std::vector<std::string> errors;

  /// The name, else "eigene Regel".
  [[nodiscard]] std::string title() const { return name.value_or("eigene Regel"); }

  bool operator==(const RuleHeader&) const = default;
};

/// Never fails: a directive that cannot be read leaves an error and changes nothing else.
RuleHeader parse_header(std::string_view rule, std::span<const model::TownArea> areas);
/// `parse_header` against the town's areas.
RuleHeader read_strategy(std::string_view rule, const market::Town& town);
std::string strategy_title(std::string_view rule);

/// What is amiss with the house's header without stopping its pricing, in German.
std::vector<std::string> header_warnings(const HotelConfig& house, const market::Town& town);

/// Ascending, without repeats and without 0.
std::vector<std::uint32_t> area_list(std::vector<std::uint32_t> areas);

/// None for a text that is no word for yes or no.
std::optional<bool> parse_switch(std::string_view text);

/// Without their "@".
struct DirectiveNames {
  std::string_view key;
  std::vector<std::string_view> aliases;
};

/// Every directive that a header can hold.
std::vector<DirectiveNames> directives();

}  // namespace belvora::config::strategy
