/*
 * Estimates how full a night will get and whether its bookings run ahead of or behind the usual
 * course. Demand pressure sets a final occupancy, the booking curve gives the share of it that is
 * usually in by now, and the own stock is measured against both.
 */
#include "engine/rule/situation/pace.h"

#include <algorithm>
#include <cmath>

namespace belvora::engine::rule::situation {
namespace {

double as_share(double value) {
  return std::clamp(value, 0.0, 1.0);
}

/// The share of a night's bookings that is usually in `lead` days before it.
double usual_share(std::span<const pricing::CurvePoint> curve, std::int64_t lead) {
  if (lead <= 0 || curve.empty()) return 1;
  // Needs the curve sorted by rising `days`. With 0.8 at 10 days and 0.6 at 20, a lead of 15 is
  // halfway and gives 0.7. Beyond either end the nearest point holds.
  const auto after = std::ranges::lower_bound(curve, lead, {}, &pricing::CurvePoint::days);
  if (after == curve.begin()) return curve.front().share;
  if (after == curve.end()) return curve.back().share;
  const pricing::CurvePoint before = *std::prev(after);
  const double way =
      static_cast<double>(lead - before.days) / static_cast<double>(after->days - before.days);
  return before.share + (after->share - before.share) * way;
}

}  // namespace

PaceFigures pace_figures(const SituationInputs& inputs, Date night, const Stock& stock) {
  const double pressure = inputs.demand_on(night).pressure;
  // Maps a pressure of 0 to 1 onto 0.35 to 0.95. One that is not finite counts as 0.5 and gives
  // 0.65, since the clamp would let a NaN through.
  const double final_occupancy = 0.35 + 0.6 * (std::isfinite(pressure) ? as_share(pressure) : 0.5);
  const double share = as_share(usual_share(inputs.curve, night - inputs.today));
  const double still_to_come = (1 - share) * final_occupancy;
  const double rooms = std::max(static_cast<double>(stock.total), 1.0);
  const double occupancy = occupancy_of(stock.available, stock.total).value_or(0);
  const double usual = as_share(final_occupancy * share);
  // A tenth of a room as a share: 0.005 with 20 rooms, well below the 0.05 of a single room.
  const double tolerance = 0.1 / rooms;
  return {
      .booked = pricing::days_left(stock.available, stock.total),
      .occupancy = occupancy,
      .usual_occupancy = usual,
      .expected_occupancy = as_share(occupancy + still_to_come),
      .demand_left = still_to_come * rooms,
      .behind_curve = usual > occupancy + tolerance,
      .ahead_of_curve = occupancy > usual + tolerance,
  };
}

std::optional<double> occupancy_of(std::optional<std::int64_t> available,
                                   std::optional<std::int64_t> total) {
  // An unset total compares as less than 1, so this catches it along with zero.
  if (!available || total < 1) return std::nullopt;
  return static_cast<double>(pricing::days_left(*available, *total)) / static_cast<double>(*total);
}

}  // namespace belvora::engine::rule::situation
