/*
 * Lists the competitors' offers for one night and marks how the house's pricing rule sees each of
 * them. The requested scope decides which offers are listed, while the scope stored with the
 * night's recommendation decides which of them lie in the rule's market. Offers are filtered and
 * sorted first, then judged against the comparison market. The ledger of reads is evaluated
 * separately, to tell how completely the rule's market and the whole town were read.
 */
#include "views/night_list.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "config/strategy/describe.h"
#include "config/strategy/header.h"
#include "engine/rule/guard/guard.h"
#include "engine/rule/plausible.h"
#include "engine/rule/scopes/coverage.h"
#include "engine/rule/scopes/expression.h"
#include "engine/rule/setup.h"
#include "engine/rule/town_market.h"
#include "engine/stats/market_stats.h"
#include "store/queries/market.h"

namespace belvora::views {
namespace {

namespace rule = engine::rule;
namespace scopes = rule::scopes;

/// The market that the night was priced against; the comparison market when none is known.
scopes::Scope rule_scope(std::span<const model::Recommendation> recommendations,
                         const NightRequest& request) {
  const std::string house = request.house.primary_hotel.key();
  const auto found = std::ranges::find_if(recommendations, [&](const auto& it) {
    return it.stay_date == request.night && it.room_class == request.room_class &&
           it.property_key == house;
  });
  // A missing recommendation, standing or scope ends in the default scope, and so does a scope
  // text that cannot be parsed.
  if (found == recommendations.end() || !found->standing || !found->standing->scope) return {};
  return scopes::parse_expression(*found->standing->scope).value_or(scopes::Scope());
}

// `reads` is taken by value because the function strikes out entries, and the caller evaluates the
// same ledger twice.
SetRead set_read(const model::Filter& target, std::vector<model::LedgerRead> reads) {
  const bool is_everything = target == model::Filter();
  std::erase_if(reads, [&](const auto& read) {
    // A read counts if its houses include the whole target, so that intersecting the two leaves
    // the target unchanged. For the unrestricted target, narrower reads are kept as well and
    // `read_coverage` judges them together.
    const bool holds_target = scopes::intersect_filters(read.houses, target) == target;
    return read.occupancy != 2 || !(is_everything || holds_target);
  });
  const auto coverage = scopes::read_coverage(target, reads);
  SetRead result{.read = !reads.empty(), .whole = coverage.complete};
  for (const auto& read : reads) {
    result.total = std::max(result.total, read.total);
    result.read_at = std::max(result.read_at, std::optional(read.fetched_at));
  }
  // Takes precedence over the largest total of a single read, which stands only if the coverage
  // knows no number.
  if (coverage.houses_known) result.total = coverage.houses_known;
  return result;
}

std::vector<model::MarketRow> competitors_in(const rule::TownMarket& offers,
                                             const NightRequest& request) {
  std::vector<model::MarketRow> rows;
  std::ranges::copy_if(offers.rows(), std::back_inserter(rows), [&](const auto& row) {
    return row.hotel->active && !row.hotel->is_subject &&
           engine::stats::area_matches(*row.hotel, request.scope, request.house.market.focus_areas);
  });
  // The id settles ties of price and name, so that the order does not depend on how the rows were
  // read.
  std::ranges::sort(rows, {}, [](const auto& row) {
    return std::tie(row.price, row.hotel->name, row.hotel->id);
  });
  return rows;
}

// Works in two passes, because whether a price is plausible depends on the comparable prices of
// the whole list. The first pass collects these and fills the rows; the second sets `plausible`.
std::vector<CompetitorRow> judge(std::span<const model::MarketRow> offers,
                                 const scopes::Scope& scope,
                                 const model::ComparisonMarket& comparison,
                                 const NightRequest& request) {
  std::vector<CompetitorRow> rows;
  std::vector<Cents> comparable_prices;
  for (const auto& offer : offers) {
    const auto& hotel = *offer.hotel;
    const auto entry = catalogue::classify_hotel(comparison, hotel, offer, request.house.market);
    // Not the same test as `row.comparable` below, which also takes the rule's scope into account.
    if (entry.is_comparable()) comparable_prices.push_back(offer.price);

    CompetitorRow& row = rows.emplace_back(CompetitorRow{offer, hotel.area_name, std::nullopt});
    if (hotel.area)
      row.area_name = config::strategy::area_label(*hotel.area, comparison.town_areas);
    // Rounds to two decimals: 1.2345 becomes 1.23.
    if (entry.distance_km) row.distance_km = std::round(*entry.distance_km * 100) / 100;
    row.in_rule = scopes::matches_hotel(scope, entry, comparison) != scopes::Match::kOutside;
    row.comparable = scopes::comparable_anywhere(scope, entry, comparison);
    row.counted = entry.has_price();
  }

  const auto bounds = rule::guard::price_bounds(request.house.primary_hotel, request.room_class);
  const auto implausible =
      rule::plausible::implausible_prices(comparable_prices, bounds.in_whole_euros().floor);
  // The binary search needs `implausible` in ascending order. It goes by price alone, so an offer
  // that is not comparable is marked too if its price is in the list.
  for (auto& row : rows) row.plausible = !std::ranges::binary_search(implausible, row.price);
  return rows;
}

}  // namespace

Result<CompetitorList> night_list(sqlite::Connection& db, const market::Town& town,
                                  std::span<const model::Recommendation> recommendations,
                                  const NightRequest& request) {
  const rule::TownMarket offers(
      BV_TRY(store::queries::market_rate_rows(db, request.night, request.night),
             "reading the night's list"));
  const auto reads = BV_TRY(store::queries::reads_ledger(db, request.night, request.night));

  const auto& house = request.house.primary_hotel;
  // Built from all houses among the offers, before the requested scope narrows the list.
  const auto comparison = rule::comparison_market(request.house, town, offers.houses());
  const auto scope = rule_scope(recommendations, request);
  const auto filter = scopes::read_filter(scope, comparison, scopes::Houses::kComparable);
  const auto header = config::strategy::read_strategy(house.strategy.sql, town);
  return CompetitorList{
      .rows = judge(competitors_in(offers, request), scope, comparison, request),
      .market = scopes::describe(scope, comparison),
      .rule = set_read(filter, reads),
      .town = set_read({.kinds = filter.kinds}, reads),
      .step = rule::guard::market_stage(house, header.guards.ladder, request.room_class)};
}

}  // namespace belvora::views
