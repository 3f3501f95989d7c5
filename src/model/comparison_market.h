#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/filter.h"
#include "model/hotel.h"
#include "model/town_area.h"

namespace belvora::model {

/// The market that one house's rule compares with, and what its market expressions refer to.
struct ComparisonMarket {
  /// The part of the town that the rule's header names: a house in any of the areas or within the
  /// radius lies in it.
  struct Restriction {
    std::optional<double> radius_km;
    /// Area ids.
    std::vector<std::uint32_t> areas;
  };

  /// The house's own.
  std::optional<Location> location;
  std::optional<std::uint32_t> own_area;
  /// None for the whole town.
  std::optional<Restriction> restriction;
  /// The areas that must be read to know this market; none for the whole town.
  std::optional<std::vector<std::uint32_t>> comparison_areas;
  /// The accommodation types that count as comparable.
  std::vector<std::int64_t> header_kinds;
  /// What must be read to know the comparison group.
  Filter compset_filter;
  std::vector<TownArea> town_areas;
  /// This market and the whole town in German words.
  std::string town_label;
  std::string city_label;
};

}  // namespace belvora::model
