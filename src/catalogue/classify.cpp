/*
 * Judges how a hotel and its rate compare with a market: by distance, area, stars and kind of
 * house. Small predicates each settle one question, and classifying a hotel gathers their answers
 * side by side without combining them into one verdict. Missing data is passed on as an empty
 * optional, which counts as not within a radius and as on no list.
 */
#include "catalogue/classify.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "catalogue/kinds.h"
#include "market/stars.h"

namespace belvora::catalogue {
namespace {

// The haversine formula needs twice the radius, so the diameter is stored.
constexpr double kEarthDiameterKm = 12742.0176;
constexpr double kRadiansPerDegree = std::numbers::pi / 180;
/// Keeps a house that lies exactly on the radius inside it.
constexpr double kSlackKm = 1e-9;

bool holds(const auto& list, const auto& value) {
  return std::ranges::any_of(list, [&](const auto& item) { return item == value; });
}

std::optional<double> distance_to(const model::Hotel& hotel, std::optional<model::Location> from) {
  const auto to = hotel.location();
  return from && to ? std::optional(distance_km(*from, *to)) : std::nullopt;
}

bool within(std::optional<double> distance, std::optional<double> radius_km) {
  return distance && radius_km && *distance <= *radius_km + kSlackKm;
}

}  // namespace

// One degree of latitude along a meridian gives an arcsine of about 0.0087266, which times the
// diameter is about 111.2 km.
double distance_km(model::Location a, model::Location b) {
  const double lat_a = a.lat * kRadiansPerDegree;
  const double lat_b = b.lat * kRadiansPerDegree;
  const double across = std::sin((lat_b - lat_a) / 2);
  const double along = std::sin((b.lon * kRadiansPerDegree - a.lon * kRadiansPerDegree) / 2);
  const double haversine = across * across + std::cos(lat_a) * std::cos(lat_b) * along * along;
  // Rounding can push the value for opposite points just above 1, where the arcsine would be NaN.
  return kEarthDiameterKm * std::asin(std::sqrt(std::clamp(haversine, 0.0, 1.0)));
}

bool stars_match(std::optional<double> stars, std::span<const std::uint8_t> classes,
                 bool include_unrated) {
  if (!market::is_rated(stars)) return include_unrated;
  // A half star matches either neighbour: 3.5 passes for class 3 or 4, while 4.0 passes for 4
  // alone. No classes means that every rated house passes.
  return classes.empty() || holds(classes, std::floor(*stars)) || holds(classes, std::ceil(*stars));
}

bool type_allowed(const config::MarketConfig& market, std::optional<std::int64_t> type) {
  // `comparable_kinds`, when set, replaces both the excluded and the included list; set but empty,
  // it admits every type. An unknown type is never excluded, but it fails a list that is not
  // empty.
  if (!market.comparable_kinds && holds(market.excluded_property_types, type)) return false;
  const auto& included = market.comparable_kinds ? *market.comparable_kinds : market.property_types;
  return included.empty() || holds(included, type);
}

bool in_location(const model::Hotel& hotel, const config::MarketConfig& market) {
  // A focus area admits the hotel however far away it is.
  if (holds(market.focus_areas, hotel.area)) return true;
  // A radius of 0 means that no radius is set, so without focus areas every hotel is in.
  if (market.radius_m == 0) return market.focus_areas.empty();
  // The radius is in metres and the distance in kilometres: 1500 becomes 1.5. A hotel without a
  // location fails here.
  return within(distance_to(hotel, market.own_location), market.radius_m / 1000.0);
}

MarketEntry classify_hotel(const model::ComparisonMarket& place, const model::Hotel& hotel,
                           const model::Rate& rate, const config::MarketConfig& market) {
  // Measured from the place under comparison, not from `own_location` as in `in_location`.
  const auto distance = distance_to(hotel, place.location);
  const auto& restriction = place.restriction;
  // The initialisers must keep the order in which `MarketEntry` declares its fields. Without a
  // restriction every hotel is in place; with one, a listed area or the radius is enough.
  return {
      .distance_km = distance,
      .area = hotel.area,
      .kind = kind_of(hotel.accommodation_type).key,
      .price = rate.price,
      .in_compset = hotel.is_compset,
      .in_place = !restriction || holds(restriction->areas, hotel.area) ||
                  within(distance, restriction->radius_km),
      .stars_comparable = stars_match(hotel.stars, market.comparable_stars, market.include_unrated),
      .kind_comparable = type_allowed(market, hotel.accommodation_type),
      .offer_comparable = offer_comparable(rate),
      .sold_out = rate.is_sold_out,
      .stars = market::star_class(hotel.stars),
  };
}

}  // namespace belvora::catalogue
