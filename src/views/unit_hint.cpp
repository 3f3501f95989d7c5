/*
 * Suggests by what percentage a unit's price should differ from that of its base room class. It
 * compares the median price of market offers of the same kind with the median of the house's own
 * target prices on the nights that have such offers. Where the comparison is impossible or too
 * thin, the hint carries a German reason instead of a percentage.
 */
#include "views/unit_hint.h"

#include <set>

#include "config/strategy/describe.h"
#include "engine/rule/setup.h"
#include "store/queries/market.h"
#include "util/quantile.h"

namespace belvora::views {
namespace {

constexpr int kNights = 30;
constexpr std::size_t kFewestOffers = 5;

/// What the booking site offers such a unit as; none for a kind that it does not tell apart.
std::optional<RoomClass> unit_market_class(config::UnitKind kind) {
  if (kind == config::UnitKind::kStudio) return RoomClass::kApartment;
  // Kinds and room classes are matched by their words; a kind whose word names no room class gives
  // none.
  return util::from_word<RoomClass>(util::word_of(kind));
}

// The order matters: the last text is right only once guests and kind are ruled out as the cause.
// It also covers a base median that is missing or zero.
std::string_view why_not(const UnitQuestion& question) {
  if (question.guests != 2) {
    return "Der Markt wird für zwei Gäste gelesen; für eine andere Gästezahl gibt es keinen "
           "eigenen Vergleich.";
  }
  if (!unit_market_class(question.kind)) {
    return "Diese Art unterscheidet der Markt nicht von anderen Zimmern.";
  }
  return "Zu wenige Angebote dieser Art im Vergleichsmarkt der Regel für einen Vorschlag.";
}

}  // namespace

Result<UnitHint> unit_hint(sqlite::Connection& db, const market::Town& town,
                           std::span<const model::Recommendation> recommendations,
                           const model::EffectiveConfig& house, const UnitQuestion& question,
                           Date today) {
  const auto& hotel = house.primary_hotel;
  // The last night is included, so 30 nights end at `today + 29`.
  const Date last = today + (kNights - 1);
  const auto offered_as = unit_market_class(question.kind);
  UnitHint hint;
  static_cast<UnitQuestion&>(hint) = question;
  hint.comparable = offered_as && question.guests == 2;
  hint.place = config::strategy::describe_place(engine::rule::property_setup(hotel, town), town);

  std::set<Date> nights;
  std::vector<Cents> prices;
  if (hint.comparable) {
    const store::queries::OffersOfKind wanted{
        .from = today, .to = last, .offer = *offered_as, .left_out = hotel.booking_key()};
    const auto offers = BV_TRY(store::queries::offers_of_kind(db, wanted, house.market));
    for (const auto& [night, price] : offers) {
      nights.insert(night);
      // One entry per offer, while `nights` holds each date once. A night with many offers
      // therefore weighs more in the market median.
      prices.push_back(price);
    }
  }

  const std::string key = hotel.key();
  std::vector<Cents> targets;
  std::vector<Cents> targets_beside_offers;
  for (const auto& it : recommendations) {
    if (it.property_key != key || it.room_class != question.base) continue;
    if (it.stay_date >= today && it.stay_date <= last) targets.push_back(it.target_price);
    // Limited to nights with offers, so that both sides of the ratio cover the same dates.
    // `targets` takes the whole window and feeds only `base_now`.
    if (nights.contains(it.stay_date)) targets_beside_offers.push_back(it.target_price);
  }

  hint.nights = nights.size();
  hint.offers = prices.size();
  hint.market_median = util::median(prices);
  hint.base_median = util::median(targets_beside_offers);
  hint.base_now = util::median(targets);
  // An empty `base_median` compares below zero cents and fails here too, so the division is
  // defined. Enough offers also mean that `market_median` is filled.
  if (hint.offers >= kFewestOffers && hint.base_median > 0_ct) {
    const double ratio = hint.market_median->as_double() / hint.base_median->as_double();
    // A market median of 90 against a base of 120 gives a ratio of 0.75 and thus −25.
    hint.percent = util::round_to((ratio - 1) * 100);
  } else {
    hint.why = why_not(question);
  }
  return hint;
}

}  // namespace belvora::views
