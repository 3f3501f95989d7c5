#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/room_class.h"
#include "util/cents.h"
#include "util/clock.h"
#include "util/date.h"

/// What is known of the nights of a house that the program prices.
namespace belvora::model {

struct KeyedPrice {
  std::string property_key;
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;
  Cents price;

  bool operator==(const KeyedPrice&) const = default;
};

/// A house's current price as a pass used it.
struct OwnRate {
  std::string property_key;
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;
  Cents price;
  /// Where it came from: "manual" for one keyed in by the user.
  std::string origin;

  bool operator==(const OwnRate&) const = default;
};

/// The rooms of a class as the hotel system last reported them.
struct InventoryRow {
  std::string property_key;
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;
  std::int64_t available = 0;
  std::int64_t total = 0;
  UtcTime read_at;

  bool operator==(const InventoryRow&) const = default;
};

/// The rooms of a class at one point of the booking curve.
struct PaceRow {
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;
  /// The point's days before the night, and those of the reading that stands for it.
  std::int64_t point = 0;
  std::int64_t lead = 0;
  std::int64_t available = 0;
  std::int64_t total = 0;

  bool operator==(const PaceRow&) const = default;
};

/// A night as it looked on the day `read_date`: the house's prices and rooms, and the town's
/// market.
struct DigestRow {
  std::string property_key;
  Date read_date;
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;
  std::optional<Cents> ist;
  std::optional<Cents> soll;
  std::optional<std::int64_t> available;
  std::optional<std::int64_t> total;
  std::optional<Cents> median;
  std::optional<Cents> cheapest;
  std::int64_t n = 0;
  std::optional<Cents> p25;
  std::optional<Cents> p75;
  double sold_out_share = 0;

  bool operator==(const DigestRow&) const = default;
};

}  // namespace belvora::model
