/*
 * Finds quantiles of integers and of Cents by interpolating between neighbours in sorted order.
 * The percentile functions sort the caller's own values, then go through percentile_of_sorted to
 * one shared template, where number_of gives either type as a plain integer.
 */
#include "util/quantile.h"

#include <algorithm>
#include <cmath>

namespace belvora::util {
namespace {

std::int64_t number_of(std::int64_t value) {
  return value;
}
std::int64_t number_of(Cents amount) {
  return amount.value;
}

template <typename T>
std::optional<T> interpolate(std::span<const T> sorted, double q) {
  if (sorted.empty()) return std::nullopt;
  const double share = std::isfinite(q) ? std::clamp(q, 0.0, 1.0) : 0.5;
  // For 10, 20, 40, 80 and a share of 0.5 the position is 1.5: rank 1 and fraction 0.5, so 20 + 20
  // * 0.5 gives 30.
  const double position = static_cast<double>(sorted.size() - 1) * share;
  const auto rank = static_cast<std::size_t>(position);
  const double fraction = position - static_cast<double>(rank);
  // At the last element the fraction is 0, so this return also keeps `rank + 1` within the span.
  if (fraction == 0.0) return sorted[rank];
  const std::int64_t low = number_of(sorted[rank]);
  // Values at opposite ends of the range would overflow a plain subtraction.
  const std::int64_t gap = saturating_sub(number_of(sorted[rank + 1]), low);
  return T(round_to(static_cast<double>(low) + static_cast<double>(gap) * fraction));
}

}  // namespace

std::optional<std::int64_t> percentile_of_sorted(std::span<const std::int64_t> sorted, double q) {
  return interpolate(sorted, q);
}

std::optional<Cents> percentile_of_sorted(std::span<const Cents> sorted, double q) {
  return interpolate(sorted, q);
}

std::optional<std::int64_t> percentile(std::span<std::int64_t> values, double q) {
  std::ranges::sort(values);
  return percentile_of_sorted(values, q);
}

std::optional<Cents> percentile(std::span<Cents> values, double q) {
  std::ranges::sort(values);
  return percentile_of_sorted(values, q);
}

}  // namespace belvora::util
