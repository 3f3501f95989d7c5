/*
 * Turns the past readings of a house into its booking curve. `learn` cuts the history into nights,
 * `booking_points` turns the readings of each into shares of its final bookings, and each share is
 * collected at the curve point nearest to its lead. `blend` then mixes the median of a point's
 * shares with the default.
 */
#include "pricing/curve.h"

namespace belvora::pricing {
namespace {

constexpr std::size_t kLeastSamples = 5;
/// With this many samples, the default and the house's own median weigh the same.
constexpr double kDefaultWeight = 20;

/// The reading nearest to arrival that was not taken after it.
const model::PaceRow* last_reading(std::span<const model::PaceRow> night) {
  const model::PaceRow* last = nullptr;
  for (const auto& reading : night) {
    if (reading.lead >= 0 && (!last || reading.lead < last->lead)) last = &reading;
  }
  return last;
}

// `history` must not be empty, which the loop in `learn` sees to.
std::span<const model::PaceRow> first_night(std::span<const model::PaceRow> history) {
  const auto next = std::ranges::find_if(history, [&](const model::PaceRow& row) {
    return row.stay_date != history.front().stay_date ||
           row.room_class != history.front().room_class;
  });
  return {history.begin(), next};
}

double blend(double usual, std::vector<double>& samples) {
  if (samples.size() < kLeastSamples) return usual;
  std::ranges::sort(samples);
  const auto count = static_cast<double>(samples.size());
  // Five samples weigh 5 / 25 = 0.2: a default of 0.55 and a median of 0.75 give 0.59.
  const double weight = count / (count + kDefaultWeight);
  return usual * (1 - weight) + samples[samples.size() / 2] * weight;
}

}  // namespace

NearestPoint default_share_at(std::int64_t lead) {
  const auto distance = [lead](const CurvePoint& point) {
    return util::saturating_sub(std::max(lead, point.days), std::min(lead, point.days));
  };
  // The days rise along the curve and the first minimum wins, so a lead of 5 goes to 3 days, not
  // 7.
  const auto* nearest = std::ranges::min_element(kDefaultCurve, {}, distance);
  return {static_cast<std::size_t>(nearest - kDefaultCurve.data()), nearest->days,
          distance(*nearest)};
}

std::vector<CurvePoint> booking_points(std::span<const model::PaceRow> night) {
  const auto* last = last_reading(night);
  if (!last) return {};
  const std::int64_t total = std::ranges::max(night, {}, &model::PaceRow::total).total;
  // With 10 rooms and 2 left at the end, 8 is the whole; 6 free at 14 days gives 4 / 8 = 0.5.
  const std::int64_t final_bookings = util::saturating_sub(total, last->available);
  if (total < 1 || final_bookings < 1) return {};

  std::vector<CurvePoint> samples;
  for (const auto& reading : night) {
    if (reading.lead < 1) continue;
    const auto booked = static_cast<double>(days_left(reading.available, total));
    samples.push_back({reading.lead, std::min(booked / static_cast<double>(final_bookings), 1.0)});
  }
  return samples;
}

BookingCurve learn(std::span<const model::PaceRow> history) {
  std::array<std::vector<double>, kDefaultCurve.size()> samples;
  while (!history.empty()) {
    const auto night = first_night(history);
    for (const auto [lead, share] : booking_points(night)) {
      samples[default_share_at(lead).index].push_back(share);
    }
    history = history.subspan(night.size());
  }

  BookingCurve curve = kDefaultCurve;
  for (std::size_t i = 1; i < curve.size(); ++i) {
    // Capped by the point before, so the curve never rises; point 0 stays at 1.
    curve[i].share = std::min(blend(curve[i].share, samples[i]), curve[i - 1].share);
  }
  return curve;
}

}  // namespace belvora::pricing
