/*
 * Fills the town from the store in two independent reads: the areas of its current city, then the
 * coordinates of the houses. If one fails, the other is still tried.
 */
#include "collect/town_areas.h"

#include "logging/log.h"
#include "market/town.h"
#include "store/queries/hotels.h"
#include "store/store.h"

namespace belvora::collect {

void load_town_areas(store::Store& store, market::Town& town) {
  const config::City city = town.current_city();
  auto areas =
      store.with_reader([&](auto& db) { return store::queries::areas_of_city(db, city.dest_id); });
  // The setter is called only after a successful read, so a failure leaves the areas the town
  // already had.
  if (areas) {
    BV_DEBUG("the town's areas are loaded", {"areas", areas->size()}, {"city", city.name});
    town.set_areas(*std::move(areas));
  } else {
    BV_WARN("could not read the town's areas", {"error", areas.error()});
  }

  if (const auto houses = store.with_reader(store::queries::hotel_coordinates)) {
    town.set_coordinates(*houses);
  } else {
    BV_WARN("could not read the houses' coordinates", {"error", houses.error()});
  }
}

}  // namespace belvora::collect
