/*
 * Keeps the town, its areas and the house locations behind one lock. Readers get copies, so no
 * reference leaves the lock. A change of the areas raises a revision, by which a reader can tell
 * that its copy is old.
 */
#include "market/town.h"

#include <utility>

#include "logging/log.h"

namespace belvora::market {

void Town::State::set_areas(std::vector<model::TownArea> fresh) {
  if (fresh == areas) return;
  areas = std::move(fresh);
  ++areas_revision;
}

config::City Town::current_city() const {
  return state_.with([](const State& state) { return state.city.value_or(config::City{}); });
}

void Town::publish_city(const config::City& city) {
  const auto before = state_.with([&](State& state) {
    // The destination decides, not the name. With areas stored at revision 1, another `dest_id`
    // empties them and gives revision 2; a mere renaming keeps both.
    if (state.city.value_or(config::City{}).dest_id != city.dest_id) state.set_areas({});
    return std::exchange(state.city, city);
  });
  if (before && before != city)
    BV_INFO("market changed", {"city", city.name}, {"dest_id", city.dest_id});
}

std::vector<model::TownArea> Town::town_areas() const {
  auto areas = state_.with([](const State& state) { return state.areas; });
  if (!areas.empty() || !loader_) return areas;

  const auto city = current_city();
  // The loader runs outside the lock, so several threads may load at once. The result is stored
  // only if no areas have arrived and the city is the same; the caller gets it either way.
  areas = loader_(city);
  if (areas.empty()) return areas;
  BV_INFO("the town's areas were read on demand", {"areas", areas.size()});
  state_.with([&](State& state) {
    const bool overtaken = !state.areas.empty() || state.city.value_or(config::City{}) != city;
    if (!overtaken) state.set_areas(areas);
  });
  return areas;
}

void Town::set_areas(std::vector<model::TownArea> areas) {
  state_.with([&](State& state) { state.set_areas(std::move(areas)); });
}

std::uint64_t Town::areas_revision() const {
  return state_.with([](const State& state) { return state.areas_revision; });
}

void Town::set_coordinates(std::span<const model::HotelCoordinates> houses) {
  // Built before locking and then swapped in, so the lock is held briefly. The new map replaces
  // the old one entirely, and the last of repeated keys wins.
  std::map<std::string, model::Location> locations;
  for (const auto& [key, location] : houses) locations[key] = location;
  state_.with([&](State& state) { state.locations.swap(locations); });
}

std::optional<model::Location> Town::known_location(const config::HotelConfig& house) const {
  const auto key = house.booking_key();
  if (!key) return std::nullopt;
  return state_.with([&](const State& state) {
    const auto found = state.locations.find(*key);
    return found == state.locations.end() ? std::nullopt : std::optional(found->second);
  });
}

}  // namespace belvora::market
