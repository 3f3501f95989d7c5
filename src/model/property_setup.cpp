/*
 * Converts places between degrees and whole millionths, and lays one house's setup over the market
 * settings.
 */
#include "model/property_setup.h"

#include "util/numbers.h"

namespace belvora::model {
namespace {

constexpr double kMicroPerDegree = 1e6;

}  // namespace

MicroDegrees MicroDegrees::from(config::Location place) {
  // Rounds instead of truncating, since a product such as 52.52 * 1e6 may fall just short of
  // 52520000.
  return {util::round_to(place.lat * kMicroPerDegree), util::round_to(place.lon * kMicroPerDegree)};
}

config::Location MicroDegrees::in_degrees() const {
  return {static_cast<double>(lat) / kMicroPerDegree, static_cast<double>(lon) / kMicroPerDegree};
}

void override_market_with_property(EffectiveConfig& settings, const PropertySetup& setup) {
  auto& market = settings.market;
  market.comparable_stars = setup.stars;
  market.include_unrated = setup.include_unrated;
  market.focus_areas = setup.areas;
  market.comparable_kinds = setup.kinds;
  market.radius_m = setup.radius_m;
  // An empty center passes through as an empty location, replacing one already set.
  market.own_location = setup.center.transform(&MicroDegrees::in_degrees);
}

}  // namespace belvora::model
