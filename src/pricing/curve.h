#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/own_house.h"
#include "util/numbers.h"

namespace belvora::pricing {

/// The rooms that are sold, held within 0 and `total` whatever the hotel system reports.
constexpr std::int64_t days_left(std::int64_t available, std::int64_t total) {
  return std::clamp<std::int64_t>(util::saturating_sub(total, available), 0,
                                  std::max<std::int64_t>(total, 0));
}

/// The share of a night's final bookings that is on the books `days` before it.
struct CurvePoint {
  std::int64_t days = 0;
  double share = 0;

  bool operator==(const CurvePoint&) const = default;
};

/// Has the days of `kDefaultCurve`, starts at 1 and never rises.
using BookingCurve = std::array<CurvePoint, 12>;

/// How small houses usually fill.
inline constexpr BookingCurve kDefaultCurve{{
    {0, 1.00},
    {1, 0.93},
    {2, 0.88},
    {3, 0.84},
    {7, 0.72},
    {14, 0.55},
    {21, 0.45},
    {30, 0.35},
    {60, 0.20},
    {90, 0.12},
    {180, 0.05},
    {365, 0.00},
}};

struct NearestPoint {
  /// Into a `BookingCurve`.
  std::size_t index = 0;
  std::int64_t days = 0;
  std::int64_t distance = 0;
};

/// The point of the curve nearest to `lead` days before a night; of two, the one with fewer days.
NearestPoint default_share_at(std::int64_t lead);

/// What the readings of one night and room class say about its bookings before arrival. Nothing
/// for a night that ended without any.
std::vector<CurvePoint> booking_points(std::span<const model::PaceRow> night);

/// A house's curve from the pace of its past nights, in which the rows of one night and room class
/// stand together. A point leaves the default the further, the more readings it has.
BookingCurve learn(std::span<const model::PaceRow> history);

}  // namespace belvora::pricing
