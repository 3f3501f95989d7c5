/*
 * Builds a house's view of the market in steps. `property_setup` reads the rule's header,
 * `property_config` lays it over a copy of the settings and makes the house the primary one, and
 * `comparison_market` turns that configuration into the areas, kinds, labels and restriction that
 * scopes work with. It must therefore be given the configuration of the house in question, not the
 * bare settings.
 */
#include "engine/rule/setup.h"

#include <algorithm>

#include "config/strategy/describe.h"
#include "config/strategy/header.h"
#include "engine/rule/scopes/coverage.h"
#include "market/stars.h"

namespace belvora::engine::rule {
namespace {

// In the settings an empty list means no restriction, which a filter expresses by having no list.
template <typename T>
std::optional<std::vector<T>> unless_empty(std::vector<T> list) {
  return list.empty() ? std::nullopt : std::optional(std::move(list));
}

}  // namespace

model::PropertySetup property_setup(const config::HotelConfig& house, const market::Town& town) {
  const auto header = config::strategy::read_strategy(house.strategy.sql, town);
  // The centre is looked up only for a header with a radius, and stays empty when the town does
  // not know where the house is.
  const auto center = header.radius_m ? town.known_location(house) : std::nullopt;
  return {
      .stars = header.stars.value_or(market::star_band(house.stars)),
      .include_unrated = header.unrated.value_or(true),
      .areas = header.areas.value_or(std::vector<std::uint32_t>()),
      .kinds = header.kinds,
      .radius_m = header.radius_m.value_or(0),
      .center = center.transform(model::MicroDegrees::from),
  };
}

// Works on a copy, so one house's header does not reach the configuration of another.
// `comparison_market` later takes location and own area from the primary hotel set here.
model::EffectiveConfig property_config(const config::Config& settings,
                                       const config::HotelConfig& house, const market::Town& town) {
  model::EffectiveConfig config = settings;
  model::override_market_with_property(config, property_setup(house, town));
  config.primary_hotel = house;
  return config;
}

model::Filter town_filter(const config::MarketConfig& market) {
  std::vector<std::int64_t> kinds = market.property_types;
  // Exclusion wins over the list: kinds 1, 2, 3 without 2 leave 1 and 3. An empty `property_types`
  // stays empty and ends as no restriction.
  for (const std::int64_t excluded : market.excluded_property_types) std::erase(kinds, excluded);
  return model::make_filter(unless_empty(std::move(kinds)), std::nullopt);
}

// Comparable kinds that are set but empty mean every kind, while unset ones fall back to the
// town's kinds. With a radius the areas are left open, because a circle can reach beyond them.
model::Filter comparison_filter(const model::EffectiveConfig& config) {
  const config::MarketConfig& market = config.market;
  return model::make_filter(
      market.comparable_kinds ? unless_empty(*market.comparable_kinds) : town_filter(market).kinds,
      market.radius_m == 0 ? unless_empty(config::strategy::area_list(market.focus_areas))
                           : std::nullopt);
}

std::optional<model::Location> location_of(const config::HotelConfig& house,
                                           const market::Town& town,
                                           std::span<const model::Hotel* const> houses) {
  if (const auto learned = town.known_location(house)) return learned;
  const model::Hotel* entry = market_entry_of(house, houses);
  return entry ? entry->location() : std::nullopt;
}

// The pointer is one of those in `houses`, so it is valid only as long as the caller's hotels are.
const model::Hotel* market_entry_of(const config::HotelConfig& house,
                                    std::span<const model::Hotel* const> houses) {
  const auto key = house.booking_key();
  const auto found =
      std::ranges::find_if(houses, [&](const model::Hotel* hotel) { return hotel->key == key; });
  return found == houses.end() ? nullptr : *found;
}

model::ComparisonMarket comparison_market(const model::EffectiveConfig& config,
                                          const market::Town& town,
                                          std::span<const model::Hotel* const> houses) {
  const config::MarketConfig& market = config.market;
  model::Filter filter = comparison_filter(config);
  std::vector<const model::Hotel*> compset;
  std::ranges::copy_if(houses, std::back_inserter(compset), &model::Hotel::is_compset);

  model::ComparisonMarket place{
      .location = location_of(config.primary_hotel, town, houses),
      .own_area = config.primary_hotel.area,
      .comparison_areas = std::move(filter.areas),
      .header_kinds = filter.kinds.value_or(std::vector<std::int64_t>()),
      .compset_filter = scopes::filter_holding(compset),
      .town_areas = town.town_areas(),
      .city_label = market.city.whole_town_label(),
  };
  // Set after the initializer because it reads `town_areas` from the finished object.
  place.town_label = config::strategy::describe_place(market.focus_areas, market.radius_m,
                                                      market.city, place.town_areas);
  // Stays unset when neither areas nor a radius limit the market.
  if (!market.focus_areas.empty() || market.radius_m > 0) {
    place.restriction = model::ComparisonMarket::Restriction{.areas = market.focus_areas};
    // Metres to kilometres with the fraction kept: 1500 becomes 1.5.
    if (market.radius_m > 0) place.restriction->radius_km = market.radius_m / 1000.0;
  }
  return place;
}

}  // namespace belvora::engine::rule
