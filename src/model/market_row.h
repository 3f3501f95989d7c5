#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/room_class.h"
#include "model/hotel.h"
#include "model/stored_word.h"
#include "util/cents.h"
#include "util/clock.h"
#include "util/date.h"

namespace belvora::model {

enum class MealPlan : std::uint8_t {
  kRoomOnly,
  kBreakfast,
  kHalfBoard,
  kFullBoard,
  kAllInclusive,
  kUnknown
};

constexpr auto enum_words(MealPlan) {
  return util::words("room_only", "breakfast", "half_board", "full_board", "all_inclusive",
                     "unknown");
}
inline MealPlan from_stored_word(MealPlan, std::string_view text) {
  return word_or(MealPlan::kUnknown, text);
}

enum class CancelPolicy : std::uint8_t { kFlexible, kNonRefundable, kUnknown };

constexpr auto enum_words(CancelPolicy) {
  return util::words("flexible", "non_refundable", "unknown");
}
inline CancelPolicy from_stored_word(CancelPolicy, std::string_view text) {
  return word_or(CancelPolicy::kUnknown, text);
}

/// What the booking platform showed for one night and number of guests.
struct Rate {
  Date stay_date;
  /// The class searched: single, double or triple for one, two or three guests.
  RoomClass room_class = RoomClass::kDouble;
  Cents price;
  /// The crossed-out price beside it.
  std::optional<Cents> price_before;
  bool taxes_included = true;
  /// The room that was offered for that many guests.
  RoomClass offer = RoomClass::kDouble;
  MealPlan meal_plan = MealPlan::kUnknown;
  CancelPolicy cancel_policy = CancelPolicy::kUnknown;
  std::optional<std::int64_t> rooms_left;
  bool member_price = false;
  bool is_sold_out = false;

  bool operator==(const Rate&) const = default;
};

/// A rate as the market holds it: whose it is, and where and when it was read.
struct MarketRow : Rate {
  /// Shared by all rows of the house; never null.
  std::shared_ptr<const Hotel> hotel{};
  std::string source{};
  std::int64_t snapshot_id = 0;
  UtcTime read_at{};
};

}  // namespace belvora::model
