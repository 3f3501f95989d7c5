#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/room_class.h"
#include "json/fields.h"
#include "util/cents.h"

/// What a house sells: its priced room classes, and the units whose prices follow them.
namespace belvora::config {

enum class BedLayout : std::uint8_t { kSingle, kDouble, kTwin, kDoubleSingle, kThreeSingles };

constexpr auto enum_words(BedLayout) {
  return util::words("single", "double", "twin", "double_single", "three_singles");
}

/// How many guests the layout sleeps.
int sleeps(BedLayout layout);

/// One priced class of a house. A default one is the default double room.
struct RoomConfig {
  RoomClass room_class = RoomClass::kDouble;
  /// The house sells the class exactly when this is above 0.
  std::int64_t count = 0;
  Cents floor = 79_eur;
  Cents ceiling = 89_eur;
  /// Per occupied night.
  Cents variable_cost = 16_eur;
  /// The list price; 0 for none.
  Cents standard;
  /// The class's step on the price ladder, in percent of the reference class's price.
  std::uint16_t ladder_pct = 0;
  /// Alternatives, at one price.
  std::vector<BedLayout> beds;

  /// The default room of the priced class of `room_class`.
  static RoomConfig for_class(RoomClass room_class);
  static RoomConfig with_count(RoomClass room_class, std::int64_t count);

  bool operator==(const RoomConfig&) const = default;
  static constexpr auto fields() {
    using R = RoomConfig;
    return json::record(
        "RoomConfig", json::field("class", &R::room_class), json::field("count", &R::count),
        json::field("floor", &R::floor), json::field("ceiling", &R::ceiling),
        json::field("variable_cost", &R::variable_cost), json::field("standard", &R::standard),
        json::field("ladder_pct", &R::ladder_pct), json::field("beds", &R::beds));
  }
};

/// The first room of the priced class of `room_class`; null when there is none.
const RoomConfig* find_room(std::span<const RoomConfig> rooms, RoomClass room_class);
/// Whether `room_class` is itself priced and there is at least one room of it.
bool offers_class(std::span<const RoomConfig> rooms, RoomClass room_class);

enum class UnitKind : std::uint8_t {
  kSingle,
  kDouble,
  kTwin,
  kTriple,
  kQuadruple,
  kFamily,
  kSuite,
  kStudio,
  kApartment,
  kDorm,
  kBungalow,
  kChalet,
  kHolidayHome,
  kVilla,
  kMobileHome,
  kTent,
};

constexpr auto enum_words(UnitKind) {
  return util::words("single", "double", "twin", "triple", "quadruple", "family", "suite", "studio",
                     "apartment", "dorm", "bungalow", "chalet", "holiday_home", "villa",
                     "mobile_home", "tent");
}

/// In German.
std::string_view unit_kind_label(UnitKind kind);

enum class UnitBound : std::uint8_t { kFloor, kCeiling };

constexpr auto enum_words(UnitBound) {
  return util::words("floor", "ceiling");
}

struct UnitPrice {
  Cents price;
  /// The bound that moved the price, if one did.
  std::optional<UnitBound> held;

  bool operator==(const UnitPrice&) const = default;
};

/// A kind of lodging that no rule prices: it follows its base class. A default one is the default
/// apartment.
struct UnitConfig {
  /// Unique within the house once settled.
  std::string id;
  UnitKind kind = UnitKind::kApartment;
  std::string name = "Apartment";
  std::uint8_t guests = 4;
  std::int64_t count = 1;
  RoomClass base = RoomClass::kTriple;
  /// The surcharge on the base price: first `percent`, then `plus`. Both may be negative.
  std::int32_t percent = 15;
  Cents plus = 20_eur;
  /// 0 for none.
  Cents floor;
  /// 0 for none.
  Cents ceiling;
  Cents variable_cost;
  /// The hotel system's category for this unit; empty lets the linking look for one.
  std::string pms_category;
  std::vector<BedLayout> beds;

  static UnitConfig for_kind(UnitKind kind);

  /// The base price with the surcharge, in whole euros and at least one, then held within the
  /// unit's bounds.
  [[nodiscard]] UnitPrice price_from_base(Cents base_price) const;

  bool operator==(const UnitConfig&) const = default;
  static constexpr auto fields() {
    using U = UnitConfig;
    return json::record("UnitConfig", json::field("id", &U::id), json::field("kind", &U::kind),
                        json::field("name", &U::name), json::field("guests", &U::guests),
                        json::field("count", &U::count), json::field("base", &U::base),
                        json::field("percent", &U::percent), json::field("plus", &U::plus),
                        json::field("floor", &U::floor), json::field("ceiling", &U::ceiling),
                        json::field("variable_cost", &U::variable_cost),
                        json::field("pms_category", &U::pms_category),
                        json::field("beds", &U::beds));
  }
};

}  // namespace belvora::config
