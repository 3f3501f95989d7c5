/*
 * Checks how booking history becomes a curve giving the share of a night's final bookings present
 * at each lead. Single nights yield points, learn merges many nights with a default curve, and a
 * lookup picks the nearest point.
 */
#include "pricing/curve.h"

#include "support/testing.h"

namespace belvora::pricing {
namespace {

/// Nights that end with all 100 rooms sold and had these many sold two weeks before.
BookingCurve learned_from(const std::vector<int>& sold) {
  std::vector<model::PaceRow> history;
  for (Date night; const int rooms : sold) {
    history.push_back({.stay_date = ++night, .lead = 0, .available = 0, .total = 100});
    history.push_back({.stay_date = night, .lead = 14, .available = 100 - rooms, .total = 100});
  }
  return learn(history);
}

TEST(BookingCurve, ALeadFallsOnTheNearestPoint) {
  // A tie goes to the shorter lead: 45 lies midway between 30 and 60 and gives 30. Leads beyond
  // either end take the end point.
  for (const auto& [lead, days] :
       {std::pair{-3, 0}, {5, 3}, {10, 7}, {45, 30}, {46, 60}, {500, 365}}) {
    EXPECT_EQ(default_share_at(lead).days, days) << lead;
  }
}

TEST(BookingCurve, ANightGivesTheShareOfItsFinalBookings) {
  const auto reading = [](int lead, int available) {
    return model::PaceRow{.lead = lead, .available = available, .total = 10};
  };
  // Lead 0 leaves 2 of 10, so 8 is the final count and 1 sold at lead 30 gives 0.125. Counts of -2
  // and 11 sold are held at 0 and 1. A night that ends with nothing sold has no share to give.
  const std::vector night = {reading(60, 12), reading(30, 9), reading(7, -1), reading(0, 2),
                             reading(-1, 10)};
  EXPECT_EQ(booking_points(night), (std::vector<CurvePoint>{{60, 0}, {30, 0.125}, {7, 1}}));
  EXPECT_TRUE(booking_points(std::vector{reading(7, 5), reading(0, 10)}).empty());
}

TEST(BookingCurve, LeavesTheDefaultWithEvidenceButNeverRises) {
  EXPECT_EQ(learned_from({90, 50, 70, 80}), kDefaultCurve);
  // A fifth night is enough to move the curve, but only to 0.58 although the five shares average
  // 0.7.
  EXPECT_DOUBLE_EQ(learned_from({90, 50, 70, 80, 60})[5].share, 0.58);
  EXPECT_DOUBLE_EQ(learned_from(std::vector(20, 95))[5].share, 0.72);
}

}  // namespace
}  // namespace belvora::pricing
