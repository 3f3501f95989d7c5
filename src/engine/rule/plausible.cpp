/*
 * Walks up from the cheapest price and discards until one reaches both the floor and a fence drawn
 * from the prices themselves. The input must be ascending.
 */
#include "engine/rule/plausible.h"

#include <algorithm>

#include "util/quantile.h"

namespace belvora::engine::rule::plausible {
namespace {

/// In cents: Tukey's lower fence, and never less than half of a usual cheap price.
double lowest_believable(std::span<const Cents> prices) {
  const auto quantile = [&](double q) {
    return util::percentile_of_sorted(prices, q)->as_double();
  };
  if (prices.size() < 4) return 0.5 * quantile(0.5);
  const double q1 = quantile(0.25);
  // With quartiles of 80 and 100 euros the fence is 80 - 30 = 50; with 80 and 160 it would be -40,
  // so half of 80 holds.
  return std::max(q1 - 1.5 * (quantile(0.75) - q1), 0.5 * q1);
}

}  // namespace

std::vector<Cents> implausible_prices(std::span<const Cents> prices, Cents floor) {
  if (prices.size() < 3) return {};
  const std::size_t tenth = prices.size() / 10;
  // 3 prices give 1 suspect, 10 give 2, 50 give 5.
  const auto suspects = prices.first(std::min(std::max<std::size_t>(tenth, 2), prices.size() - 2));
  const double lowest = lowest_believable(prices);
  const auto first_real = std::ranges::find_if(
      suspects, [&](Cents price) { return price >= floor && price.as_double() >= lowest; });
  return {suspects.begin(), first_real};
}

}  // namespace belvora::engine::rule::plausible
