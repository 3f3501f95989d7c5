#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "config/strategy/header.h"
#include "json/fields.h"
#include "views/board/night.h"

/// One house on the board.
namespace belvora::views::board {

/// What the first `days` nights bring at their targets.
struct Revenue {
  std::int64_t days = 0;
  /// Over the cells whose bookings are known.
  Cents booked;
  Cents expected;
  /// With every room and unit sold, and the part of that from the cells whose bookings are known.
  Cents full;
  Cents full_known;
  /// How many cells went into `full`, and how many into `full_known`.
  std::int64_t counted = 0;
  std::int64_t known = 0;

  static constexpr auto fields() {
    using json::field;
    using R = Revenue;
    return json::record("Revenue", field("days", &R::days), field("booked", &R::booked),
                        field("expected", &R::expected), field("full", &R::full),
                        field("full_known", &R::full_known), field("counted", &R::counted),
                        field("known", &R::known));
  }
};

/// What the house's rule says of itself, and how it last ran.
struct StrategyBrief {
  /// The house has a rule.
  bool set = false;
  std::string name;
  std::string description;
  std::vector<std::uint8_t> stars;
  bool include_unrated = false;
  std::vector<std::uint32_t> areas;
  std::optional<double> radius_km;
  std::string place;
  std::string stars_de;
  config::strategy::Guards guards;
  std::string guards_de;
  std::vector<std::string> errors;
  std::uint64_t priced = 0;
  std::uint64_t unpriced = 0;
  std::uint64_t held = 0;
  std::uint64_t ms = 0;
  /// The rule reads the clock or chance.
  bool clock = false;

  static constexpr auto fields() {
    using json::field;
    using S = StrategyBrief;
    return json::record("StrategyBrief", field("set", &S::set), field("name", &S::name),
                        field("description", &S::description), field("stars", &S::stars),
                        field("include_unrated", &S::include_unrated), field("areas", &S::areas),
                        field("radius_km", &S::radius_km), field("place", &S::place),
                        field("stars_de", &S::stars_de), field("guards", &S::guards),
                        field("guards_de", &S::guards_de), field("errors", &S::errors),
                        field("priced", &S::priced), field("unpriced", &S::unpriced),
                        field("held", &S::held), field("ms", &S::ms), field("clock", &S::clock));
  }
};

struct RoomInfo {
  RoomClass room_class = RoomClass::kDouble;
  int guests = 0;
  std::int64_t count = 0;
  std::vector<config::BedLayout> beds;
  std::optional<std::string> beds_de;

  static constexpr auto fields() {
    using json::field;
    using R = RoomInfo;
    return json::record("RoomInfo", field("class", &R::room_class), field("guests", &R::guests),
                        field("count", &R::count), field("beds", &R::beds),
                        field("beds_de", &R::beds_de));
  }
};

/// A unit's settings, followed by their German words.
struct BoardUnit : config::UnitConfig {
  std::string rule;
  std::string_view kind_label;
  std::optional<std::string> beds_de;

  static constexpr auto fields() {
    using U = BoardUnit;
    return std::apply(
        [](auto... settings) {
          return json::record("BoardUnit", settings..., json::field("rule", &U::rule),
                              json::field("kind_label", &U::kind_label),
                              json::field("beds_de", &U::beds_de));
        },
        UnitConfig::fields().fields);
  }
};

struct BoardProperty {
  std::string key;
  std::string name;
  std::optional<std::uint32_t> area;
  std::optional<std::string> area_name;
  Cents opportunity;
  /// The nights with a red cell.
  std::int64_t urgent = 0;
  std::optional<double> review_score;
  /// The nights with a class that is sold out.
  std::int64_t sold_out_nights = 0;
  /// Of the next 7 nights, the next 30, and all that were asked for.
  std::array<Revenue, 3> revenue;
  StrategyBrief strategy;
  std::vector<RoomInfo> rooms;
  std::vector<BoardUnit> units;
  /// Ascending. A night that no pass knows is left out.
  std::vector<BoardDay> days;

  static constexpr auto fields() {
    using json::field;
    using P = BoardProperty;
    return json::record(
        "BoardProperty", field("key", &P::key), field("name", &P::name), field("area", &P::area),
        field("area_name", &P::area_name), field("opportunity", &P::opportunity),
        field("urgent", &P::urgent), field("review_score", &P::review_score),
        field("sold_out_nights", &P::sold_out_nights), field("revenue", &P::revenue),
        field("strategy", &P::strategy), field("rooms", &P::rooms), field("units", &P::units),
        field("days", &P::days));
  }
};

}  // namespace belvora::views::board
