#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "util/cents.h"

namespace belvora::util {

/// The `q`-quantile of `sorted`, interpolated linearly and rounded half away from zero; none when
/// it is empty. `q` is held within 0 to 1, and counts as 0.5 when it is not finite.
std::optional<std::int64_t> percentile_of_sorted(std::span<const std::int64_t> sorted, double q);
std::optional<Cents> percentile_of_sorted(std::span<const Cents> sorted, double q);

/// The same after sorting `values` in place.
std::optional<std::int64_t> percentile(std::span<std::int64_t> values, double q);
std::optional<Cents> percentile(std::span<Cents> values, double q);

inline auto median(auto&& values) {
  return percentile(values, 0.5);
}

}  // namespace belvora::util
