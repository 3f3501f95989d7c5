/*
 * Reduces an observation, which may cover several nights, to a market rate for one night, and
 * reads and writes the loosely typed offer details. The number of guests picks the class searched,
 * while the room offered comes from the details or the site's room type code. Reading and writing
 * walk one member list, so both use the same JSON keys.
 */
#include "model/observation.h"

#include <algorithm>
#include <array>
#include <utility>

namespace belvora::model {
namespace {

RoomClass offered_room(const Observation& seen) {
  using enum RoomClass;
  static constexpr std::array<std::pair<std::string_view, RoomClass>, 11> kUnitTypes{
      {{"10", kSingle},
       {"9", kDouble},
       {"24", kDouble},
       {"8", kTwin},
       {"7", kTriple},
       {"4", kQuadruple},
       {"13", kFamily},
       {"5", kSuite},
       {"1", kApartment},
       {"12", kApartment},
       {"26", kDorm}}};
  // A class given in the details wins over the code; a code outside the table, or none at all,
  // ends as `kOther`.
  if (seen.raw.offer) return *seen.raw.offer;
  for (const auto& [code, room] : kUnitTypes) {
    if (seen.source_room_type == code) return room;
  }
  return kOther;
}

/// Rounded half up; `total` is positive.
Cents per_night(Cents total, std::int64_t nights) {
  // Stays in whole numbers: 100 over 3 nights leaves 1, and 2 < 3 gives 33; 101 leaves 2, and 4 >=
  // 3 gives 34.
  return Cents(total.value / nights + (2 * (total.value % nights) >= nights ? 1 : 0));
}

void for_each_member(auto& details, auto visit) {
  visit("offer", details.offer);
  visit("rooms_left", details.rooms_left);
  visit("member_price", details.member_price);
  visit("accommodation_type", details.accommodation_type);
  visit("page_name", details.page_name);
}

}  // namespace

std::optional<RoomClass> class_of_guests(int guests) {
  for (const RoomClass room_class : config::kPricedClasses) {
    if (config::guests_of_class(room_class) == guests) return room_class;
  }
  return std::nullopt;
}

std::optional<Rate> market_rate_of(const Observation& seen) {
  const auto searched = class_of_guests(seen.occupancy);
  if (!searched || seen.price_total < 1_ct) return std::nullopt;
  // A stay of 0 nights counts as one, which keeps the division in `per_night` defined.
  const std::int64_t nights = std::max<std::int64_t>(seen.los, 1);
  Rate rate{.stay_date = seen.stay_date,
            .room_class = *searched,
            .price = per_night(seen.price_total, nights),
            .taxes_included = seen.taxes_included,
            .offer = offered_room(seen),
            .meal_plan = seen.meal_plan,
            .cancel_policy = seen.cancel_policy,
            .rooms_left = seen.raw.rooms_left,
            .member_price = seen.raw.member_price,
            .is_sold_out = seen.is_sold_out};
  // An empty optional compares less than any price, so the dereference below is reached only with
  // a value.
  if (seen.price_before_discount > seen.price_total) {
    rate.price_before = per_night(*seen.price_before_discount, nights);
  }
  return rate;
}

}  // namespace belvora::model

namespace belvora::json {

bool Codec<model::OfferDetails>::read(Reader&, const Node& node, model::OfferDetails& out) {
  // Clears what a reused `out` held, because members whose keys are missing are not touched below.
  out = {};
  const auto* object = node.as<Node::Object>();
  if (!object) return true;
  model::for_each_member(out, [&]<typename T>(std::string_view key, T& member) {
    // When a key is repeated, the first one counts.
    const auto found = std::ranges::find(*object, key, &Node::Member::key);
    if (found != object->end())
      member = from_node<T>(found->value, Origin::kJsonValue).value_or(T{});
  });
  return true;
}

void Codec<model::OfferDetails>::write(Writer& writer, const model::OfferDetails& details) {
  writer.begin_object();
  model::for_each_member(details, [&](std::string_view key, const auto& member) {
    writer.key(key);
    json::write(writer, member);
  });
  writer.end_object();
}

}  // namespace belvora::json
