#pragma once

#include <optional>
#include <span>
#include <string>

#include "config/hotel.h"
#include "config/strategy/header.h"
#include "util/cents.h"

/// The guards that every wanted price passes before it becomes a night's target.
namespace belvora::engine::rule::guard {

struct PriceBounds {
  Cents floor;
  Cents ceiling;

  /// The floor rounded up and the ceiling rounded down, never below the floor.
  [[nodiscard]] PriceBounds in_whole_euros() const;

  bool operator==(const PriceBounds&) const = default;
};

/// The house's band where that binds. Elsewhere a price may fall to a fifth above the room's cost,
/// and rise to the most that the hotel system accepts.
PriceBounds price_bounds(const config::HotelConfig& house, RoomClass room);

/// The class's step on the price ladder, in percent of the reference class's price.
int ladder_stage(const config::HotelConfig& house, RoomClass room, RoomClass reference);

/// The percent at which the class is placed in the market, which is read for two guests: its
/// ladder stage where the double room is the reference, else 100.
int market_stage(const config::HotelConfig& house, bool ladder, RoomClass room);

/// One class on one night.
struct GuardInputs {
  const config::HotelConfig& house;
  const config::strategy::Guards& switches;
  /// The step limit when the switches name none.
  Cents max_move;
  RoomClass room = RoomClass::kDouble;
  Cents wanted;
  std::optional<Cents> ist;
  /// The reference class's price on this night.
  std::optional<Cents> reference_price;
  /// Ascending.
  std::span<const Cents> market_prices;
};

struct Guarded {
  /// Whole euros.
  Cents price;
  /// The guard that held the price, in German words.
  std::optional<std::string> limit;
  /// The reference price, when the ladder moved the price.
  std::optional<Cents> ladder;
};

/// Floor and ceiling, step limit, price ladder, no rival's price: in this order.
Guarded hold(const GuardInputs& night);

}  // namespace belvora::engine::rule::guard
