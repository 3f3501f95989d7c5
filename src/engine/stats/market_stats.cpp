/*
 * Turns a town's hotel offers into price statistics by night, room class and scope, and places a
 * house's own prices among its rivals. Each scope gets a view that marks its houses once and is
 * then asked night by night for prices, quantiles and the sold-out share. How completely the
 * market was read decides which of the figures are filled in. The ranking takes finished
 * statistics and works out the rivals' prices anew from the same offers. These steps rely on marks
 * that follow the order of the houses, and on prices in ascending order.
 */
#include "engine/stats/market_stats.h"

#include <algorithm>
#include <map>
#include <utility>

#include "catalogue/classify.h"
#include "config/strategy/header.h"
#include "engine/rule/setup.h"
#include "logging/log.h"
#include "util/quantile.h"

namespace belvora::engine::stats {
namespace {

using model::Hotel;
using model::MarketRow;
using model::MarketStat;
using model::StatScope;
using rule::scopes::ReadCoverage;

/// One mark for each of `TownMarket::houses()`.
using Marks = std::vector<std::uint8_t>;

// The marks stand in the order of `houses()`, so the number that `house_index` gives for a row can
// be used directly as an index into them.
Marks mark_houses(const rule::TownMarket& offers, auto&& test) {
  Marks marks;
  marks.reserve(offers.houses().size());
  for (const Hotel* hotel : offers.houses()) marks.push_back(test(*hotel));
  return marks;
}

// The user's own house and inactive houses are never rivals, whatever the scope.
bool is_rival_in(const Hotel& hotel, StatScope scope, std::span<const std::uint32_t> core) {
  return hotel.active && !hotel.is_subject && area_matches(hotel, scope, core);
}

/// The lowest bookable price of each house among the night's offers that `counts`, ascending.
std::vector<Cents> cheapest_per_hotel(const rule::TownMarket& offers,
                                      std::span<const MarketRow> night, auto&& counts) {
  Marks seen(offers.houses().size());
  std::vector<Cents> prices;
  for (const MarketRow& row : night) {
    const std::size_t house = offers.house_index(row);
    // The rows of a night must come in ascending price: the first bookable row of a house is then
    // its cheapest, and the result needs no sorting. A sold-out or unpriced row is passed over
    // without marking the house, so a later, dearer row can still stand for it.
    if (seen[house] || !counts(row, house) || row.price <= 0_ct || row.is_sold_out) continue;
    seen[house] = true;
    prices.push_back(row.price);
  }
  return prices;
}

/// Of the houses with an offer that `counts`, the share that has nothing else but sold-out ones.
double sold_out_ratio(const rule::TownMarket& offers, std::span<const MarketRow> night,
                      auto&& counts) {
  Marks offering(offers.houses().size());
  Marks open(offers.houses().size());
  int houses = 0;
  int open_houses = 0;
  for (const MarketRow& row : night) {
    const std::size_t house = offers.house_index(row);
    if (!counts(row, house)) continue;
    // `std::exchange` gives the old mark while setting the new one, so a house with several rows
    // is counted once.
    if (!std::exchange(offering[house], true)) ++houses;
    if (!row.is_sold_out && !std::exchange(open[house], true)) ++open_houses;
  }
  // With 4 houses offering and 3 of them open, this is (4 - 3) / 4 = 0.25. No counted house gives
  // 0 rather than a division by zero.
  return houses == 0 ? 0 : static_cast<double>(houses - open_houses) / houses;
}

// A night without reads keeps the default coverage, and the filter plays no part.
ReadCoverage coverage_of(const model::Filter& filter, std::span<const model::LedgerRead> reads) {
  return reads.empty() ? ReadCoverage() : rule::scopes::read_coverage(filter, reads);
}

/// Quantiles and the dearest price say nothing about a market that was read only in part.
model::Figures figures_of(std::span<const Cents> prices, const ReadCoverage& coverage) {
  const std::int64_t counted = std::ssize(prices);
  // After a partial read, `n` is the number of houses known to exist, if there is one: 12 prices
  // from a market of 40 known houses give 40, not 12.
  model::Figures figures{.n = coverage.complete ? counted : coverage.houses_known.value_or(counted),
                         .complete = coverage.complete};
  // `front()` and `back()` below need at least one price. The count and the completeness are kept
  // even without one.
  if (prices.empty()) return figures;
  // The cheapest price seen is given even after a partial read, unlike the figures below.
  figures.cheapest = prices.front();
  if (coverage.complete) {
    figures.p25 = util::percentile_of_sorted(prices, 0.25);
    figures.median = util::percentile_of_sorted(prices, 0.5);
    figures.p75 = util::percentile_of_sorted(prices, 0.75);
    figures.max = prices.back();
  }
  return figures;
}

/// One scope under one setup, with what depends only on the house worked out once.
class ScopeView {
 public:
  ScopeView(const Market& market, const model::EffectiveConfig& config, StatScope scope)
      : market_(market), scope_(scope), filter_(rule::comparison_filter(config)) {
    const config::MarketConfig& setup = config.market;
    const auto core = config::strategy::area_list(setup.focus_areas);
    // Being in the scope and being comparable are marked apart, because `stat` also needs the
    // prices of houses that are in the scope but not comparable.
    inside_ = mark_houses(market.offers, [&](const Hotel& hotel) {
      return is_rival_in(hotel, scope, core) && catalogue::in_location(hotel, setup);
    });
    comparable_ = mark_houses(market.offers, [&](const Hotel& hotel) {
      return catalogue::type_allowed(setup, hotel.accommodation_type) &&
             catalogue::stars_match(hotel.stars, setup.comparable_stars, setup.include_unrated);
    });
    // The filter must ask for the same areas as the scope, or the coverage would be judged for
    // another market. An area scope asks for its one area, the core keeps the areas of the setup,
    // and city and compset have no limit by area.
    if (scope.kind == StatScope::Kind::kArea) {
      filter_.areas = std::vector{scope.area};
    } else if (scope != StatScope::core()) {
      filter_.areas.reset();
    }
  }

  // Works out the prices twice: once for comparable houses with rooms that are not dorms and
  // include taxes, and once for whatever the scope's houses offer. The figures rest on the first
  // list only. The room class is left for `aggregate` to set.
  [[nodiscard]] MarketStat stat(Date night, std::span<const MarketRow> offers) const {
    const auto in_scope = [&](const MarketRow&, std::size_t house) { return inside_[house] != 0; };
    const auto counts = [&](const MarketRow& row, std::size_t house) {
      return inside_[house] && comparable_[house] && row.offer != RoomClass::kDorm &&
             row.taxes_included;
    };
    const ReadCoverage coverage = coverage_of(filter_, market_.reads.on(night));
    MarketStat stat{.stay_date = night,
                    .scope = scope_,
                    .computed_at = market_.now,
                    .prices = cheapest_per_hotel(market_.offers, offers, counts),
                    .listed = coverage.houses_known};
    auto every = cheapest_per_hotel(market_.offers, offers, in_scope);
    // Kept only when it differs, so a `stat` without it has the same prices in both lists. They
    // differ, for example, when a house sells a dorm bed for 30 and a room for 80: the first price
    // stands here, the second in `prices`.
    if (every != stat.prices) stat.every = std::move(every);
    stat.figures = figures_of(stat.prices, coverage);
    // This has to follow the assignment of `figures`, which replaces the whole structure.
    stat.figures.sold_out_ratio = sold_out_ratio(market_.offers, offers, counts);
    return stat;
  }

 private:
  // Only a reference, so the market must outlive the view; `aggregate` keeps its views no longer
  // than its own call.
  const Market& market_;
  StatScope scope_;
  model::Filter filter_;
  Marks inside_;
  Marks comparable_;
};

// Gives one row for each night, priced class and scope, nested in that order. `takes_offers_of`
// says whether a night's offers are used; a refused night still gets its rows, computed from no
// offers.
std::vector<MarketStat> aggregate(const Market& market, const model::EffectiveConfig& config,
                                  auto&& takes_offers_of) {
  std::vector<ScopeView> views;
  for (const StatScope scope : scopes_of(config)) views.emplace_back(market, config, scope);

  std::vector<MarketStat> stats;
  stats.reserve(market.nights.size() * config::kPricedClasses.size() * views.size());
  // Starts with all rows and loses those of each requested night: of 1000 rows, nights with 600
  // and 350 leave 50 outside. A night listed twice would be taken off twice and could wrap this
  // unsigned count, hence the rule that nights are unique.
  std::size_t other_nights = market.offers.rows().size();
  for (const Date night : market.nights) {
    const auto offers = market.offers.on(night);
    other_nights -= offers.size();
    const auto taken = takes_offers_of(night) ? offers : offers.first(0);
    std::vector<MarketStat> of_night;
    // The figures do not depend on the room class, so they are computed once for each scope and
    // then copied for each class.
    for (const ScopeView& view : views) of_night.push_back(view.stat(night, taken));
    for (const RoomClass room : config::kPricedClasses) {
      for (const MarketStat& stat : of_night) stats.emplace_back(stat).room_class = room;
    }
  }
  if (other_nights > 0) {
    BV_DEBUG("rates outside the requested horizon were not aggregated", {"rates", other_nights},
             {"horizon", market.nights.size()});
  }
  BV_DEBUG("market statistics computed", {"rows", stats.size()}, {"dates", market.nights.size()},
           {"scopes", views.size()});
  return stats;
}

// Without an own rate for the night and class, only the number of rivals is filled in. `rivals`
// must be ascending for the binary search.
model::PricePosition position_of(const rule::OwnHouse& house, const MarketStat& stat,
                                 std::span<const Cents> rivals) {
  model::PricePosition position{.property_key = house.key,
                                .stay_date = stat.stay_date,
                                .room_class = stat.room_class,
                                .scope = stat.scope,
                                .own_rate = house.price_on({stat.stay_date, stat.room_class}),
                                .of_n = std::ssize(rivals)};
  if (!position.own_rate) return position;
  const Cents own = *position.own_rate;
  // Counts the rivals that are strictly cheaper, so an equal price does not push the house down.
  // An own price of 100 against 80, 90, 100 and 120 has 2 below it: rank 3, percentile 0.5.
  // Without rivals it is rank 1, percentile 0.
  const auto below = std::ranges::lower_bound(rivals, own) - rivals.begin();
  const auto gap_to = [&](Cents figure) { return own - figure; };
  position.rank = below + 1;
  position.percentile =
      static_cast<double>(below) / static_cast<double>(std::max<std::int64_t>(position.of_n, 1));
  // A positive gap means that the house is dearer. The gaps refer to the comparable houses of
  // `stat`, the rank to `rivals`; a median withheld after a partial read leaves its gap empty.
  position.vs_median = stat.figures.median.transform(gap_to);
  position.vs_cheapest = stat.figures.cheapest.transform(gap_to);
  return position;
}

}  // namespace

std::vector<StatScope> scopes_of(const config::Config& settings) {
  std::vector<std::uint32_t> areas;
  for (const config::HotelConfig* house : settings.active_hotels()) {
    // A house without an area adds no area scope.
    if (house->area) areas.push_back(*house->area);
  }
  std::vector scopes{StatScope::city(), StatScope::core(), StatScope::compset()};
  for (const std::uint32_t area : config::strategy::area_list(std::move(areas))) {
    scopes.push_back(StatScope::of_area(area));
  }
  return scopes;
}

bool area_matches(const Hotel& hotel, StatScope scope, std::span<const std::uint32_t> core) {
  switch (scope.kind) {
    case StatScope::Kind::kCity: return true;
    case StatScope::Kind::kCore:
      // Once core areas are named, a hotel whose own area is unknown is outside the core.
      return core.empty() || (hotel.area && std::ranges::find(core, *hotel.area) != core.end());
    case StatScope::Kind::kCompset: return hotel.is_compset;
    case StatScope::Kind::kArea: return hotel.area == scope.area;
  }
  // A new kind of scope needs its own case above, since reaching this line is undefined behaviour.
  std::unreachable();
}

// Partly read nights are used too; `figures_of` then holds back the quantiles and the dearest
// price.
std::vector<MarketStat> compute_market(const Market& market, const model::EffectiveConfig& config) {
  return aggregate(market, config, [](Date) { return true; });
}

std::vector<MarketStat> compute_town_market(const Market& market,
                                            const model::EffectiveConfig& config) {
  const model::Filter town = rule::town_filter(config.market);
  // The night is judged by the town filter here, while the views go on judging their coverage by
  // the comparison filter.
  return aggregate(market, config,
                   [&](Date night) { return coverage_of(town, market.reads.on(night)).complete; });
}

std::vector<model::PricePosition> price_positions(const rule::OwnHouse& house,
                                                  std::span<const MarketStat> stats,
                                                  const rule::TownMarket& offers,
                                                  const config::MarketConfig& config) {
  /// A scope's rivals, and their prices on the night last asked for, which the classes share.
  struct Rivals {
    Marks houses;
    std::optional<Date> night;
    std::vector<Cents> prices;
  };
  const auto core = config::strategy::area_list(config.focus_areas);
  std::map<StatScope, Rivals> by_scope;
  std::vector<model::PricePosition> positions;
  positions.reserve(stats.size());
  for (const MarketStat& stat : stats) {
    Rivals& rivals = by_scope[stat.scope];
    // An empty `night` means that the scope is met for the first time, so its houses are marked
    // just once.
    if (!rivals.night) {
      rivals.houses = mark_houses(
          offers, [&](const Hotel& hotel) { return is_rival_in(hotel, stat.scope, core); });
    }
    // Prices are worked out again only when the scope's night changes. With the rows ordered as
    // `aggregate` writes them, the classes of one night share one computation; another order gives
    // the same result with more work.
    if (std::exchange(rivals.night, stat.stay_date) != stat.stay_date) {
      rivals.prices = cheapest_per_hotel(
          offers, offers.on(stat.stay_date),
          [&](const MarketRow&, std::size_t index) { return rivals.houses[index] != 0; });
    }
    positions.push_back(position_of(house, stat, rivals.prices));
  }
  return positions;
}

}  // namespace belvora::engine::stats
