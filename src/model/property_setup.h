#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

#include "config/config.h"

namespace belvora::model {

/// A place in millionths of a degree, so that setups compare exactly.
struct MicroDegrees {
  std::int64_t lat = 0;
  std::int64_t lon = 0;

  static MicroDegrees from(config::Location place);
  [[nodiscard]] config::Location in_degrees() const;

  auto operator<=>(const MicroDegrees&) const = default;
};

/// Which houses a house compares itself with, by its rule's header and its settings. Houses with
/// equal setups share their market figures.
struct PropertySetup {
  std::vector<std::uint8_t> stars;
  bool include_unrated = true;
  /// Area ids.
  std::vector<std::uint32_t> areas;
  /// None leaves it to the market settings; an empty list means every kind.
  std::optional<std::vector<std::int64_t>> kinds;
  /// 0 for none.
  std::uint32_t radius_m = 0;
  /// The house's location, when there is a radius and the market knows the house.
  std::optional<MicroDegrees> center;

  auto operator<=>(const PropertySetup&) const = default;
};

/// The settings as one house sees them: it is their `primary_hotel`, and its setup is laid over
/// their market.
using EffectiveConfig = config::Config;

void override_market_with_property(EffectiveConfig& settings, const PropertySetup& setup);

}  // namespace belvora::model
