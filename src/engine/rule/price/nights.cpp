/*
 * Settles which room classes a house is priced for, on which dates and in what order.
 * `nights_to_price` crosses the offered classes with the dates and uses `reference_class` only to
 * sort.
 */
#include "engine/rule/price/nights.h"

#include <algorithm>

namespace belvora::engine::rule::price {

std::vector<RoomClass> offered_classes(const config::HotelConfig& house) {
  std::vector<RoomClass> offered;
  for (const RoomClass room : config::kPricedClasses) {
    if (house.offers_class(room)) offered.push_back(room);
  }
  return offered;
}

std::optional<RoomClass> reference_class(const config::HotelConfig& house) {
  // The order is the preference: a house without doubles but with triples and singles is measured
  // by its triple.
  for (const RoomClass room : {RoomClass::kDouble, RoomClass::kTriple, RoomClass::kSingle}) {
    if (house.offers_class(room)) return room;
  }
  return std::nullopt;
}

std::vector<NightToPrice> nights_to_price(const SituationInputs& inputs) {
  std::vector<RoomClass> rooms = offered_classes(inputs.house());
  const auto reference = reference_class(inputs.house());
  // False sorts before true, so the pair puts the reference class first and leaves the others in
  // the order of their enum values.
  std::ranges::sort(rooms, {}, [&](RoomClass room) { return std::pair(room != reference, room); });

  std::vector<NightToPrice> nights;
  for (const Date date : inputs.nights) {
    if (date < inputs.today) continue;
    for (const RoomClass room : rooms) nights.push_back({date, room});
  }
  return nights;
}

}  // namespace belvora::engine::rule::price
