#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "model/filter.h"
#include "model/hotel.h"
#include "model/reads.h"

/// How far the reads at hand answer a market. A read covers some kinds and areas, and walks the
/// site's list either whole or up to a frontier price.
namespace belvora::engine::rule::scopes {

struct ReadCoverage {
  /// Every part of the filter was read whole.
  bool complete = false;
  /// When every part was read, but some only to a frontier: the price up to which all can be
  /// trusted.
  std::optional<Cents> depth;
  /// With a depth: the fewest houses that one of those partial reads listed.
  std::uint32_t listed_min = 0;
  /// The most houses that a read of exactly this filter knows of.
  std::optional<std::int64_t> houses_known;

  /// Whether every house that asks up to `price` is known.
  [[nodiscard]] bool reaches(Cents price) const { return complete || (depth && *depth >= price); }

  bool operator==(const ReadCoverage&) const = default;
};

/// `reads` are those of one night. A filter that matches no house is complete.
ReadCoverage read_coverage(const model::Filter& filter, std::span<const model::LedgerRead> reads);

/// `reads` sorted by their night.
class ReadsByNight {
 public:
  explicit ReadsByNight(std::span<const model::LedgerRead> reads);

  [[nodiscard]] std::span<const model::LedgerRead> on(Date night) const;

 private:
  std::map<Date, std::vector<model::LedgerRead>> reads_;
};

/// The walk after which a coverage `reaches` that price.
model::PartialWalk walk_to(Cents price);

/// The walk for a market of which nothing is asked but its cheapest prices.
inline constexpr model::PartialWalk kFirstPages{.listed = 200};

model::Filter intersect_filters(const model::Filter& a, const model::Filter& b);
/// The narrowest filter that holds both.
model::Filter union_filters(const model::Filter& a, const model::Filter& b);
/// The same for houses. One of unknown kind or area is found only by reading everything.
model::Filter filter_holding(std::span<const model::Hotel* const> houses);

}  // namespace belvora::engine::rule::scopes
