/*
 * Builds the rules, houses and settings for pricing a seeded town, and reads the town's areas from
 * its store when the market asks for them.
 */
#include "support/pricing/priced_town.h"

#include "config/settle.h"
#include "store/queries/hotels.h"

namespace belvora::test {

std::string flat_rule(int euros) {
  // For 90 the rule asks 90 on each row of `night`.
  return fmt::format("SELECT date, room, {} AS price FROM night", euros);
}

config::HotelConfig house_with_rule(std::string_view key, std::string_view rule) {
  return {.id = std::string(key), .name = std::string(key), .strategy = {std::string(rule)}};
}

config::Config settings_with(std::vector<config::HotelConfig> houses, std::uint16_t horizon_days) {
  config::Config settings{.hotels = std::move(houses)};
  settings.market.horizon_days = horizon_days;
  // Settled last, when the houses and the horizon are in place.
  config::settle_config(settings);
  return settings;
}

std::vector<model::TownArea> PricedTown::stored_areas(const config::City& city) const {
  return must(store().with_reader(
      [&](sqlite::Connection& db) { return store::queries::areas_of_city(db, city.dest_id); }));
}

}  // namespace belvora::test
