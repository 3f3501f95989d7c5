/*
 * Supplies the default rooms and units of a house, looks up rooms by class and works out a unit's
 * price. Room classes are folded onto the priced ones before a lookup or a default, while unit
 * kinds take their defaults from one table. A unit made from that table later gets its price from
 * the price of its base class.
 */
#include "config/rooms.h"

#include <algorithm>
#include <array>
#include <limits>

#include "util/numbers.h"

namespace belvora::config {
namespace {

struct KindDefaults {
  std::string_view label;
  std::uint8_t guests;
  RoomClass base;
  std::int32_t percent = 0;
  Cents plus{};
};

const KindDefaults& defaults_of(UnitKind kind) {
  using enum RoomClass;
  // The kind is the index, so the rows must keep the order of UnitKind. The Apartment row repeats
  // the member defaults of UnitConfig; change both together.
  static constexpr auto kKinds = std::to_array<KindDefaults>({
      {"Einzelzimmer", 1, kSingle},
      {"Doppelzimmer", 2, kDouble},
      {"Zweibettzimmer", 2, kDouble},
      {"Dreibettzimmer", 3, kTriple},
      {"Vierbettzimmer", 4, kTriple, 20},
      {"Familienzimmer", 4, kTriple, 15},
      {"Suite", 2, kDouble, 40},
      {"Studio", 2, kDouble, 10},
      {"Apartment", 4, kTriple, 15, 20_eur},
      {"Bett im Schlafsaal", 1, kSingle, -55},
      {"Bungalow", 4, kTriple, 25},
      {"Chalet", 6, kTriple, 60},
      {"Ferienhaus", 6, kTriple, 70},
      {"Villa", 8, kTriple, 150},
      {"Mobilheim", 2, kDouble},
      {"Zelt", 2, kSingle, -40},
  });
  static_assert(kKinds.size() == enum_words(UnitKind{}).size());
  return kKinds[static_cast<std::size_t>(kind)];
}

using Wide = __int128;
using util::hundredth_of;

}  // namespace

int sleeps(BedLayout layout) {
  if (layout == BedLayout::kSingle) return 1;
  return layout == BedLayout::kDouble || layout == BedLayout::kTwin ? 2 : 3;
}

RoomConfig RoomConfig::for_class(RoomClass room_class) {
  using enum RoomClass;
  // kFamily folds onto kTriple and gets its floor of 95 euros; kTwin falls to the default branch
  // and comes back as a kDouble room.
  switch (priced_class(room_class)) {
    case kSingle:
      return {.room_class = kSingle, .floor = 55_eur, .ceiling = 65_eur, .variable_cost = 12_eur};
    case kTriple:
      return {.room_class = kTriple, .floor = 95_eur, .ceiling = 110_eur, .variable_cost = 20_eur};
    default: return {};
  }
}

RoomConfig RoomConfig::with_count(RoomClass room_class, std::int64_t count) {
  RoomConfig room = for_class(room_class);
  room.count = count;
  return room;
}

const RoomConfig* find_room(std::span<const RoomConfig> rooms, RoomClass room_class) {
  // Only the class asked for is folded, not those in the list: kTwin finds the kDouble room, never
  // a stored kTwin one. The pointer is into the caller's rooms and lasts no longer than they do.
  const auto found = std::ranges::find(rooms, priced_class(room_class), &RoomConfig::room_class);
  return found == rooms.end() ? nullptr : &*found;
}

bool offers_class(std::span<const RoomConfig> rooms, RoomClass room_class) {
  const RoomConfig* room = find_room(rooms, room_class);
  // Without is_priced, a house with doubles would also seem to offer twins, because find_room
  // folds the class.
  return is_priced(room_class) && room && room->count > 0;
}

std::string_view unit_kind_label(UnitKind kind) {
  return defaults_of(kind).label;
}

UnitConfig UnitConfig::for_kind(UnitKind kind) {
  const KindDefaults& defaults = defaults_of(kind);
  UnitConfig unit{.kind = kind,
                  .name = std::string(defaults.label),
                  .guests = defaults.guests,
                  .base = defaults.base,
                  .percent = defaults.percent,
                  .plus = defaults.plus};
  if (kind == UnitKind::kDouble) unit.beds = {BedLayout::kDouble};
  if (kind == UnitKind::kTwin) unit.beds = {BedLayout::kTwin};
  return unit;
}

UnitPrice UnitConfig::price_from_base(Cents base_price) const {
  constexpr Wide kLeast = 100;
  constexpr Wide kMost = std::numeric_limits<std::int64_t>::max() / 4;
  // The wide type keeps the product from overflowing. A base of 100 euros with 15 percent and 20
  // euros on top: 10000 * 115 is 1150000, a hundredth of it 11500, plus 2000 makes 13500 cents.
  const Wide exact = hundredth_of(Wide(base_price.value) * (Wide(percent) + 100)) + plus.value;
  const Cents price(
      static_cast<std::int64_t>(std::clamp(hundredth_of(exact) * 100, kLeast, kMost)));
  // A bound of 0 means none. The floor is tested first and bounds are returned as they stand, so
  // they need not be whole euros.
  if (floor > 0_ct && price < floor) return {floor, UnitBound::kFloor};
  if (ceiling > 0_ct && price > ceiling) return {ceiling, UnitBound::kCeiling};
  return {price, std::nullopt};
}

}  // namespace belvora::config
