/*
 * Turns a market scope into a short text key and back; the parser compares against the writer's
 * own output, so the fixed words are spelled in one place.
 */
#include "model/market_stat.h"

#include "util/numbers.h"

namespace belvora::model {

std::string scope_key(StatScope scope) {
  switch (scope.kind) {
    case StatScope::Kind::kCity: return "city";
    case StatScope::Kind::kCore: return "core";
    case StatScope::Kind::kCompset: return "compset";
    case StatScope::Kind::kArea: break;
  }
  return "a" + std::to_string(scope.area);
}

std::optional<StatScope> parse_scope_key(std::string_view text) {
  for (const StatScope scope : {StatScope::city(), StatScope::core(), StatScope::compset()}) {
    if (text == scope_key(scope)) return scope;
  }
  if (!text.starts_with('a')) return std::nullopt;
  // Text that is no number becomes 0 and is refused like "a0"; "a12" gives area 12.
  const auto id = util::parse_number<std::uint32_t>(text.substr(1)).value_or(0);
  return id > 0 ? std::optional(StatScope::of_area(id)) : std::nullopt;
}

}  // namespace belvora::model
