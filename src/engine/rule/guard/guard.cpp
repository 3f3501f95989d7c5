/*
 * Holds a wanted price within a house's limits, in whole euros. The price passes through the band,
 * the step limit around the current price, the ladder between room classes and the search for a
 * price no rival asks, with the switches deciding on the last three. One record carries the price
 * and the name of the limit from step to step. The ladder also narrows the band, so that the rival
 * search cannot undo it.
 */
#include "engine/rule/guard/guard.h"

#include <algorithm>
#include <limits>

#include "engine/rule/price/nights.h"
#include "util/numbers.h"

namespace belvora::engine::rule::guard {
namespace {

/// What the hotel system accepts.
constexpr Cents kLowestPrice = 10_eur;
constexpr Cents kHighestPrice = 2'000_eur;
constexpr Cents kLargestAmount = 1'000'000_eur;
constexpr Cents kFurthestUndercut = 10_eur;

/// Both give 0 for an amount below 0.
Cents euros_down(Cents amount) {
  // Cuts off the cents: 9,850 becomes 9,800.
  return Cents(std::max<std::int64_t>(amount.value, 0) / 100 * 100);
}

Cents euros_up(Cents amount) {
  // 9,801 + 99 is cut to 9,900, while a whole 9,800 stays 9,800.
  return euros_down(amount + 99_ct);
}

/// `percent` of `amount`, rounded half away from zero. Exact: in floating point 113 % of
/// € 988.50 falls a hair short of its half cent.
Cents percent_of(Cents amount, int percent) {
  using Limits = std::numeric_limits<std::int64_t>;
  // 98,850 * 113 / 100 is 111,700.5 and becomes 111,701. The wider type holds the product, and the
  // clamp makes the narrowing safe for extreme amounts.
  const __int128 exact = util::hundredth_of(static_cast<__int128>(amount.value) * percent);
  return Cents(
      static_cast<std::int64_t>(std::clamp<__int128>(exact, Limits::min(), Limits::max())));
}

/// Moves the price into `bounds`, and says whether that changed it.
bool keep_within(PriceBounds bounds, Cents& price) {
  const Cents before = std::exchange(price, std::clamp(price, bounds.floor, bounds.ceiling));
  return price != before;
}

void hold_in_band(const GuardInputs& night, PriceBounds band, Guarded& held) {
  // The limit is named before the price moves, because afterwards the price no longer shows which
  // side it broke.
  if (held.price < band.floor) held.limit = "Ihr Mindestpreis";
  if (held.price > band.ceiling) {
    held.limit = night.house.band_enforced ? "Ihr Höchstpreis" : "der höchste schreibbare Preis";
  }
  keep_within(band, held.price);
}

void hold_near_ist(const GuardInputs& night, PriceBounds band, Guarded& held) {
  const Cents step = std::min(night.switches.step_limit.value_or(night.max_move), kLargestAmount);
  // A step of 0 or less turns this guard off, as does a missing current price.
  if (!night.ist || step <= 0_ct) return;
  // Rounded inwards, so the step is not exceeded: € 98.50 with a step of € 10 allows € 89 to €
  // 108.
  const PriceBounds reach{std::max(euros_up(*night.ist - step), band.floor),
                          std::min(euros_down(*night.ist + step), band.ceiling)};
  // The range is empty when the current price lies further outside the band than one step. The
  // band then wins and the price stays.
  if (reach.floor <= reach.ceiling && keep_within(reach, held.price)) {
    held.limit = fmt::format("die Schrittgrenze von {} ab Ihrem IST", util::euro_text(step));
  }
}

/// Gives what is left of the band.
PriceBounds hold_on_ladder(const GuardInputs& night, PriceBounds band, Guarded& held) {
  const auto reference = price::reference_class(night.house);
  // The reference class itself is not on a step, and without its price there is nothing to measure
  // against.
  if (!reference || reference == night.room || !night.reference_price) return band;
  const Cents reference_price = *night.reference_price;
  const int stage = ladder_stage(night.house, night.room, *reference);
  const Cents staged = percent_of(reference_price, stage);
  const bool is_larger = guests_of_class(night.room) > guests_of_class(*reference);
  if (is_larger) {
    // At least € 1 above the reference, even at stage 100. Clamping to the band lets the house's
    // limits outrank the ladder.
    const Cents least = euros_up(std::max(staged, reference_price + 1_eur));
    band.floor = std::clamp(least, band.floor, band.ceiling);
  } else if (const Cents most = euros_down(std::min(staged, reference_price - 1_eur));
             most > 0_ct) {
    // At € 100 and stage 95 the ceiling becomes € 95, or the band's floor if that is higher.
    band.ceiling = std::clamp(most, band.floor, band.ceiling);
  }
  // Replaces the name of an earlier limit, since the ladder moved the price last.
  if (keep_within(band, held.price)) {
    held.ladder = reference_price;
    held.limit = fmt::format("die Preisleiter (ein {} kostet {} {} % des {}s zu {})",
                             label_de(night.room), is_larger ? "mindestens" : "höchstens", stage,
                             label_de(*reference), util::euro_text(reference_price));
  }
  return band;
}

/// The nearest price below that no rival asks, else the nearest above, else `price` after all.
Cents free_price(Cents price, PriceBounds band, std::span<const Cents> taken) {
  const auto is_free = [&](Cents other) { return !std::ranges::binary_search(taken, other); };
  const Cents lowest = std::max(band.floor, price - kFurthestUndercut);
  // Starts at the price itself, so a free one is kept. With 120 and 119 taken, the result is 118.
  for (Cents lower = price; lower >= lowest; lower -= 1_eur) {
    if (is_free(lower)) return lower;
  }
  for (Cents higher = price + 1_eur; higher <= band.ceiling; higher += 1_eur) {
    if (is_free(higher)) return higher;
  }
  return price;
}

void avoid_rivals(const GuardInputs& night, PriceBounds band, Guarded& held) {
  const Cents free = free_price(held.price, band, night.market_prices);
  // A limit named by an earlier guard stays, even though this step moved the price again.
  if (free != held.price && !held.limit) held.limit = "kein Preis eines Mitbewerbers";
  held.price = free;
}

}  // namespace

PriceBounds PriceBounds::in_whole_euros() const {
  const Cents lowest = std::max(euros_up(floor), 1_eur);
  // If no whole euro lies between the two, the ceiling rises to the floor: 80.50 to 80.90 gives 81
  // for both.
  return {lowest, std::max(euros_down(ceiling), lowest)};
}

PriceBounds price_bounds(const config::HotelConfig& house, RoomClass room) {
  const config::RoomConfig settings = house.room_or_default(room);
  // Stopping € 1 short of the highest price leaves room for a ceiling above the floor.
  const Cents floor = std::clamp(settings.floor, kLowestPrice, kHighestPrice - 1_eur);
  if (house.band_enforced)
    return {floor, std::clamp(settings.ceiling, floor + 1_eur, kHighestPrice)};
  const Cents cost = std::clamp(settings.variable_cost, 0_ct, kLargestAmount);
  // A cost of € 50 gives a floor of € 60. The configured floor caps it, so a high cost cannot
  // raise it further.
  return {std::clamp(Cents(cost.value * 12 / 10), kLowestPrice, floor), kHighestPrice};
}

int ladder_stage(const config::HotelConfig& house, RoomClass room, RoomClass reference) {
  const config::RoomConfig* settings = config::find_room(house.rooms, room);
  // A class without settings gets 0, which lies outside both ranges below and so falls back to 95
  // or 113.
  const int percent = settings ? settings->ladder_pct : 0;
  if (guests_of_class(room) < guests_of_class(reference)) {
    return percent >= 50 && percent <= 100 ? percent : 95;
  }
  return percent >= 100 && percent <= 300 ? percent : 113;
}

int market_stage(const config::HotelConfig& house, bool ladder, RoomClass room) {
  const bool is_staged = ladder && price::reference_class(house) == RoomClass::kDouble &&
                         room != RoomClass::kDouble && is_priced(room);
  return is_staged ? ladder_stage(house, room, RoomClass::kDouble) : 100;
}

Guarded hold(const GuardInputs& night) {
  PriceBounds band = price_bounds(night.house, night.room).in_whole_euros();
  // Rounded down before any guard, so all later steps move between whole euros.
  Guarded held{.price = euros_down(night.wanted)};
  hold_in_band(night, band, held);
  if (night.switches.step) hold_near_ist(night, band, held);
  // Runs after the step limit and may move the price beyond it.
  if (night.switches.ladder) band = hold_on_ladder(night, band, held);
  if (night.switches.unique) avoid_rivals(night, band, held);
  return held;
}

}  // namespace belvora::engine::rule::guard
