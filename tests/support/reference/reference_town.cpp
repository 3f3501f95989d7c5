/*
 * Prices five own houses twice on a seeded town. The steps depend on their order: the first pass
 * gives the recommendations from which current prices and stock are inserted, and the second pass,
 * under a new run, then finds both in place.
 */
#include "support/reference/reference_town.h"

namespace belvora::test {

std::string reference_rule(int house, int surcharge) {
  // Houses 0 and 3 get no header, 1 and 4 the one for stars, 2 the one for areas.
  constexpr std::array kHeaders{"", "-- @stars 2, 3\n", "-- @areas 1, 2\n"};
  return fmt::format(R"({}SELECT date, room, {} + CASE
        WHEN occupancy > 0.7 THEN quantile_in('town', date, room, 75)
        WHEN lead < 14 THEN nth_price(date, room, 5)
        ELSE coalesce(median_in('town', date, room), median) * (0.9 + 0.2 * pressure) END AS price
      FROM night)",
                     kHeaders.at(static_cast<std::size_t>(house) % kHeaders.size()), surcharge);
}

config::Config price_reference_houses(SeededTown& town, engine::Engine& engine) {
  std::vector<config::HotelConfig> houses;
  for (int i = 0; i < 5; ++i) {
    houses.push_back(house_with_rule(fmt::format("house-{}", i), reference_rule(i)));
    houses.back().area = 101 + i % 2;
  }
  auto settings = settings_with(std::move(houses), kReferenceMarket.nights);
  must(engine.run_pass(settings, town.snapshot_id()));
  // The tenth character of an ISO date is its last digit, so the night of 2026-03-17 has 7 of 12
  // rooms left.
  town.execute(R"(
      INSERT INTO pms_price_current (property_key, stay_date, room_class, price, read_at)
      SELECT property_key, stay_date, room_class, 9500, computed_at FROM recommendation;
      INSERT INTO inventory_current (property_key, stay_date, room_class, available, total, read_at)
      SELECT property_key, stay_date, room_class, substr(stay_date, 10), 12, computed_at
      FROM recommendation)");
  must(engine.run_pass(settings, town.add_run()));
  return settings;
}

}  // namespace belvora::test
