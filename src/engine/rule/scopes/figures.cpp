/*
 * Works out figures from ascending prices and judges whether the reads go deep enough for a
 * question. A demand is first turned into the price up to which the list matters, if there is one;
 * that price is then held against the coverage and, where it falls short, sets how far to read
 * next.
 */
#include "engine/rule/scopes/figures.h"

#include <algorithm>
#include <cmath>

#include "util/quantile.h"

namespace belvora::engine::rule::scopes {
namespace {

// Not rounded, so that the deviation does not build on a rounded mean. An empty list would divide
// by zero; callers rule it out.
double exact_mean(std::span<const Cents> prices) {
  double sum = 0;
  for (const Cents price : prices) sum += price.as_double();
  return sum / static_cast<double>(prices.size());
}

}  // namespace

SortedPrices SortedPrices::repeated(Cents price, std::int64_t count) {
  SortedPrices prices({price});
  prices.size_ = std::max<std::int64_t>(count, 1);
  return prices;
}

// `repeated` prices store one value for all places: of five, place 4 is cut to the one stored. For
// other lists the cut changes nothing.
std::optional<Cents> SortedPrices::nth(std::int64_t place) const {
  if (place < 1 || place > size_) return std::nullopt;
  return prices_[std::min(static_cast<std::size_t>(place), prices_.size()) - 1];
}

std::optional<Cents> SortedPrices::quantile(double q) const {
  return util::percentile_of_sorted(prices_, q);
}

std::optional<Cents> SortedPrices::mean() const {
  if (prices_.empty()) return std::nullopt;
  return Cents(util::round_to(exact_mean(prices_)));
}

// Divides by one less than the count: 90, 100 and 110 euros give 10 euros.
std::optional<Cents> SortedPrices::stdev() const {
  if (size_ < 2) return std::nullopt;
  const double mean = exact_mean(prices_);
  double squares = 0;
  for (const Cents price : prices_)
    squares += (price.as_double() - mean) * (price.as_double() - mean);
  return Cents(util::round_to(std::sqrt(squares / static_cast<double>(size_ - 1))));
}

// Past the last stored price the answer is `size_`, which also counts repeated prices that are not
// stored. With 80, 90, 90 and 110, one price is below 90, so its rank is 2.
std::int64_t SortedPrices::count_below(Cents price) const {
  const auto first_not_below = std::ranges::lower_bound(prices_, price);
  return first_not_below == prices_.end() ? size_ : first_not_below - prices_.begin();
}

std::optional<double> ScopeFigures::sold_out_share() const {
  if (!exists()) return std::nullopt;
  return static_cast<double>(sold_out) / static_cast<double>(every.size() + sold_out);
}

// Without a price to stop at, the list must be complete. That includes a place which the known
// prices do not fill, since an unread house might fill it.
bool Demand::is_covered_by(const ScopeFigures& figures) const {
  const ReadCoverage& coverage =
      is_about_comparable() ? figures.comparable_coverage : figures.every_coverage;
  const auto up_to = price_asked(figures);
  return up_to ? coverage.reaches(*up_to) : coverage.complete;
}

// A place not yet filled has no price to aim for, so the walk goes 100 houses beyond the shortest
// partial read, and to no fewer than 200: after 250 listed it asks for 350, after none for 200.
std::optional<model::PartialWalk> Demand::walk_after(const ScopeFigures& figures) const {
  if (const auto up_to = price_asked(figures)) return walk_to(*up_to);
  if (kind != Kind::kNthPrice) return std::nullopt;
  constexpr std::int64_t kFurther = 100;
  const auto listed =
      util::saturate<std::uint32_t>(figures.comparable_coverage.listed_min + kFurther);
  return model::PartialWalk{.listed = std::max(listed, kFirstPages.listed)};
}

std::optional<Cents> Demand::price_asked(const ScopeFigures& figures) const {
  if (kind == Kind::kNthPrice) return figures.comparable.nth(place);
  return kind == Kind::kBelowPrice ? std::optional(price) : std::nullopt;
}

}  // namespace belvora::engine::rule::scopes
