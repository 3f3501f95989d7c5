/*
 * Works out how far up in price a set of reads covers the houses of a filter. A filter is a set of
 * kinds crossed with a set of areas, and `read_coverage` looks at each such pair: the deepest read
 * that holds the pair speaks for it, and the shallowest of these depths speaks for the filter.
 * `walk_to` goes the other way, from a price to the frontier a read must reach. The remaining
 * functions combine filters.
 */
#include "engine/rule/scopes/coverage.h"

#include <algorithm>
#include <iterator>

#include "util/lookup.h"

namespace belvora::engine::rule::scopes {
namespace {

using model::Filter;
using model::LedgerRead;

// An absent set means no limit; an empty vector means nothing at all. Vectors must be ascending,
// because the binary search and the set algorithms rely on it.
template <typename T>
using Set = std::optional<std::vector<T>>;

/// The members of `set`, or one that stands for all there are.
template <typename T>
std::vector<std::optional<T>> members_of(const Set<T>& set) {
  if (!set) return {std::nullopt};
  return {set->begin(), set->end()};
}

template <typename T>
bool holds(const Set<T>& set, std::optional<T> member) {
  // A null member stands for everything, so only a set without a limit holds it.
  return !set || (member && std::ranges::binary_search(*set, *member));
}

/// The site's list is only roughly ordered by price, so half of a frontier can be trusted.
std::optional<Cents> depth_of(const LedgerRead& read) {
  // The largest value ranks a complete read above those that stopped at a frontier.
  if (read.complete) return Cents(std::numeric_limits<std::int64_t>::max());
  if (!read.frontier || *read.frontier < 0_ct) return std::nullopt;
  return Cents(read.frontier->value / 2);
}

const LedgerRead* deepest_read(std::optional<std::int64_t> kind, std::optional<std::uint32_t> area,
                               std::span<const LedgerRead> reads) {
  const LedgerRead* deepest = nullptr;
  for (const LedgerRead& read : reads) {
    if (!holds(read.houses.kinds, kind) || !holds(read.houses.areas, area)) continue;
    // An empty optional is less than any value, so a read without a depth is never picked. On a
    // tie the earlier read stays.
    if (depth_of(read) > (deepest ? depth_of(*deepest) : std::nullopt)) deepest = &read;
  }
  return deepest;
}

std::optional<std::int64_t> houses_known(const Filter& filter, std::span<const LedgerRead> reads) {
  std::optional<std::int64_t> most;
  for (const LedgerRead& read : reads) {
    // Only a read of exactly this filter can tell its number of houses. A complete one has listed
    // them all; otherwise the reported total counts.
    if (read.houses != filter) continue;
    most = std::max(most, read.complete ? std::optional<std::int64_t>(read.listed) : read.total);
  }
  return most;
}

template <typename T>
Set<T> intersection_of(const Set<T>& a, const Set<T>& b) {
  // A set without a limit changes nothing in an intersection, but in `union_of` it swallows the
  // other set.
  if (!a || !b) return a ? a : b;
  std::vector<T> both;
  std::ranges::set_intersection(*a, *b, std::back_inserter(both));
  return both;
}

template <typename T>
Set<T> union_of(const Set<T>& a, const Set<T>& b) {
  if (!a || !b) return std::nullopt;
  std::vector<T> either;
  std::ranges::set_union(*a, *b, std::back_inserter(either));
  return either;
}

}  // namespace

ReadCoverage read_coverage(const Filter& filter, std::span<const LedgerRead> reads) {
  if (filter_is_empty(filter)) return {.complete = true, .houses_known = 0};
  ReadCoverage coverage{.houses_known = houses_known(filter, reads)};
  const auto areas = members_of(filter.areas);
  for (const auto kind : members_of(filter.kinds)) {
    for (const auto area : areas) {
      const LedgerRead* read = deepest_read(kind, area, reads);
      // One pair without a usable read leaves the whole filter without a depth, whatever the other
      // pairs had.
      if (!read) return {.houses_known = coverage.houses_known};
      if (read->complete) continue;
      // The first depth must be taken as it is: an empty optional is the smallest value, so the
      // minimum would stay empty. Depths of 60 and 45 euros beside a complete pair give 45.
      const bool is_first = !coverage.depth;
      coverage.listed_min = is_first ? read->listed : std::min(coverage.listed_min, read->listed);
      coverage.depth = is_first ? depth_of(*read) : std::min(coverage.depth, depth_of(*read));
    }
  }
  coverage.complete = !coverage.depth;
  return coverage;
}

ReadsByNight::ReadsByNight(std::span<const LedgerRead> reads) {
  for (const LedgerRead& read : reads) reads_[read.stay_date].push_back(read);
}

std::span<const LedgerRead> ReadsByNight::on(Date night) const {
  const auto* reads = util::find_in(reads_, night);
  return reads ? *reads : std::span<const LedgerRead>();
}

model::PartialWalk walk_to(Cents price) {
  // Undoes the halving in `depth_of`: 100 ct asks for a frontier of 201 ct, and half of that,
  // rounded down, is 100 again.
  return {.frontier = std::max(price, 1_ct) * 2 + 1_ct};
}

Filter intersect_filters(const Filter& a, const Filter& b) {
  return {intersection_of(a.kinds, b.kinds), intersection_of(a.areas, b.areas)};
}

Filter union_filters(const Filter& a, const Filter& b) {
  // An empty filter may still name areas, which would widen the union if it were merged.
  if (filter_is_empty(a)) return b;
  if (filter_is_empty(b)) return a;
  // Kinds and areas are united separately, so the result can hold more than both: kind 1 in area 5
  // and kind 2 in area 6 also admit kind 1 in area 6.
  return {union_of(a.kinds, b.kinds), union_of(a.areas, b.areas)};
}

Filter filter_holding(std::span<const model::Hotel* const> houses) {
  std::vector<std::int64_t> kinds;
  std::vector<std::uint32_t> areas;
  for (const model::Hotel* house : houses) {
    // No limited set is sure to hold a house of unknown kind or area, so the filter drops all
    // limits.
    if (!house->accommodation_type || !house->area) return {};
    kinds.push_back(*house->accommodation_type);
    areas.push_back(*house->area);
  }
  return model::make_filter(std::move(kinds), std::move(areas));
}

}  // namespace belvora::engine::rule::scopes
