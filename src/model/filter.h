#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace belvora::model {

/// The houses that a read asks the site for. An absent list is no restriction and an empty one
/// matches no house. Lists are ascending and without repeats, which `make_filter` sees to.
struct Filter {
  /// Accommodation types.
  std::optional<std::vector<std::int64_t>> kinds;
  /// Area ids.
  std::optional<std::vector<std::uint32_t>> areas;

  auto operator<=>(const Filter&) const = default;
};

Filter make_filter(std::optional<std::vector<std::int64_t>> kinds,
                   std::optional<std::vector<std::uint32_t>> areas);

/// Whether it matches no house.
bool filter_is_empty(const Filter& filter);

/// The text that names a filter in the reads' ledger: "*|*", "k3+17|*", "*|a2+5+9", "k|*".
std::string houses_key(const Filter& filter);
/// None for any other text. Numbers that can be no area id are dropped.
std::optional<Filter> filter_from_houses_key(std::string_view text);

}  // namespace belvora::model
