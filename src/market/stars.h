#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace belvora::market {

inline bool is_rated(std::optional<double> stars) {
  return stars && std::isfinite(*stars) && *stars > 0;
}

/// The rating rounded to a class from 1 to 5; 0 for a house without one.
inline std::uint8_t star_class(std::optional<double> stars) {
  return is_rated(stars) ? static_cast<std::uint8_t>(std::clamp(std::round(*stars), 1.0, 5.0)) : 0;
}

/// The two classes that a house compares itself with unless its rule names others: its own and the
/// next. Five stars give 4 and 5, and none 3 and 4.
inline std::vector<std::uint8_t> star_band(std::optional<double> stars) {
  const std::uint8_t lower = is_rated(stars) ? std::min<std::uint8_t>(star_class(stars), 4) : 3;
  return {lower, static_cast<std::uint8_t>(lower + 1)};
}

}  // namespace belvora::market
