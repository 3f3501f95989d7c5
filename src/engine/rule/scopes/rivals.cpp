/*
 * Joins the town's houses, their offers per night and the reads into the figures of a market. The
 * constructor does the work that does not depend on a market: it classifies the houses and finds
 * each given night's implausible prices. market_of then judges a scope once per house, and
 * figures_for looks those verdicts up by house index while it walks the offers. `houses_`, a
 * market's `matches` and the result of `named` share that index.
 */
#include "engine/rule/scopes/rivals.h"

#include <algorithm>
#include <set>

#include "engine/rule/guard/guard.h"
#include "engine/rule/plausible.h"
#include "engine/rule/setup.h"
#include "util/lookup.h"
#include "util/text.h"

namespace belvora::engine::rule::scopes {

// The search needs `implausible` in ascending order. When it is empty, any price is plausible.
bool Rivals::Night::is_plausible(Cents price) const {
  return !std::ranges::binary_search(implausible, price);
}

Rivals::Rivals(const SituationInputs& inputs, std::span<const NightToPrice> nights)
    : town_(inputs.market),
      comparison_(comparison_market(inputs.config, inputs.town, town_->houses())),
      reads_(inputs.reads) {
  std::set<std::string> own_keys;
  for (const config::HotelConfig& house : inputs.config.hotels) {
    if (auto key = house.booking_key()) own_keys.insert(*std::move(key));
  }
  // Own and inactive houses stay in the list and are merely marked as not competing; leaving them
  // out would shift the indexes.
  for (const model::Hotel* hotel : town_->houses()) {
    houses_.push_back({*hotel, hotel->active && !own_keys.contains(hotel->key),
                       catalogue::classify_hotel(comparison_, *hotel, {}, inputs.config.market),
                       util::lower(hotel->name)});
  }

  const auto stats = inputs.city_stats();
  for (const NightToPrice night : nights) {
    Night& seen =
        nights_[night] = {.offers = town_->on(night.date), .reads = reads_.on(night.date)};
    // A night without statistics keeps an empty list of implausible prices.
    if (const auto stat = util::value_in(stats, night)) {
      const Cents floor = guard::price_bounds(inputs.house(), night.room).in_whole_euros().floor;
      seen.implausible = plausible::implausible_prices((*stat)->prices, floor);
    }
  }
}

// A night that was not given to the constructor has no offers and no reads. The static object
// keeps the returned reference valid.
const Rivals::Night& Rivals::on(NightToPrice night) const {
  static const Night kUnpriced;
  const Night* seen = util::find_in(nights_, night);
  return seen ? *seen : kUnpriced;
}

// The key, the filters and the matches are all taken from the scope before it is moved into the
// market. Houses that do not compete are outside whatever the scope says.
Market Rivals::market_of(Scope scope) const {
  Market market{.key = scope_key(scope),
                .comparable_filter = read_filter(scope, comparison_, Houses::kComparable),
                .every_filter = read_filter(scope, comparison_, Houses::kEvery)};
  for (const House& house : houses_) {
    market.matches.push_back(house.competes ? matches_hotel(scope, house.entry, comparison_)
                                            : Match::kOutside);
  }
  market.scope = std::move(scope);
  return market;
}

ScopeFigures Rivals::figures_for(const Market& market, NightToPrice night) const {
  const Night& seen = on(night);
  std::vector<Cents> comparable;
  std::vector<Cents> every;
  std::int64_t sold_out = 0;
  for (const model::MarketRow& offer : seen.offers) {
    // The market must come from this object, as its matches are looked up by this object's house
    // index.
    const Match match = market.matches[house_index(offer)];
    if (match == Match::kOutside) continue;
    if (offer.is_sold_out) {
      // Sold-out houses count for the whole market, comparable or not. An offer that is neither
      // sold out nor priced above zero counts nowhere.
      ++sold_out;
    } else if (offer.price > 0_ct) {
      every.push_back(offer.price);
      if (match == Match::kComparable && catalogue::offer_comparable(offer) &&
          seen.is_plausible(offer.price)) {
        comparable.push_back(offer.price);
      }
    }
  }
  // Nothing is sorted here: the ascending order that SortedPrices needs has to come from the
  // offers. The two coverages are judged apart, since each list has its own filter.
  return {.comparable = SortedPrices(std::move(comparable)),
          .comparable_coverage = read_coverage(market.comparable_filter, seen.reads),
          .every = SortedPrices(std::move(every)),
          .every_coverage = read_coverage(market.every_filter, seen.reads),
          .sold_out = sold_out};
}

// Houses that do not compete can match too; rival_price leaves them out.
std::vector<bool> Rivals::named(const LikePattern& pattern) const {
  std::vector<bool> matches;
  for (const House& house : houses_) matches.push_back(pattern.like_match(house.lower_name));
  return matches;
}

}  // namespace belvora::engine::rule::scopes
