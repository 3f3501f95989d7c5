#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "config/rooms.h"
#include "json/fields.h"
#include "market/town.h"
#include "model/property_setup.h"
#include "model/recommendation.h"
#include "sqlite/connection.h"

namespace belvora::views {

/// A kind of unit whose price is to follow one of the house's room classes.
struct UnitQuestion {
  config::UnitKind kind{};
  std::uint64_t guests = 2;
  RoomClass base = RoomClass::kDouble;
};

/// What the house's comparison market asks for such a unit over the next 30 nights.
struct UnitHint : UnitQuestion {
  /// The base class's median target: on the nights with such offers, and on all.
  std::optional<Cents> base_median;
  std::optional<Cents> base_now;
  /// Whether the market tells such offers from others at all.
  bool comparable = false;
  std::optional<Cents> market_median;
  std::size_t nights = 0;
  std::size_t offers = 0;
  /// The markup on the base class to propose, or else `why` there is none.
  std::optional<std::int64_t> percent;
  std::optional<std::string_view> why;
  std::string place;

  static constexpr auto fields() {
    using json::field;
    using H = UnitHint;
    return json::record("UnitHint", field("base", &H::base), field("base_median", &H::base_median),
                        field("base_now", &H::base_now), field("comparable", &H::comparable),
                        field("guests", &H::guests), field("kind", &H::kind),
                        field("market_median", &H::market_median), field("nights", &H::nights),
                        field("offers", &H::offers), field("percent", &H::percent),
                        field("place", &H::place), field("why", &H::why));
  }
};

/// `recommendations` are the current ones.
Result<UnitHint> unit_hint(sqlite::Connection& db, const market::Town& town,
                           std::span<const model::Recommendation> recommendations,
                           const model::EffectiveConfig& house, const UnitQuestion& question,
                           Date today);

}  // namespace belvora::views
