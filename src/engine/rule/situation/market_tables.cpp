/*
 * Defines two tables that a rule can read: `market`, with price statistics per market and night,
 * and `rival`, with one row per offer of a competing house. Each spec pairs a write function with
 * a list of column lambdas. The write function walks the nights of the context and hands the table
 * writer a small row struct, from which the lambdas take the columns. The rows mostly refer to
 * data held elsewhere, so that data must outlive the write.
 */
#include <algorithm>
#include <set>

#include "catalogue/kinds.h"
#include "engine/rule/situation/table_writer.h"

namespace belvora::engine::rule::situation {
namespace {

using scopes::Rivals;

/// The fixed markets, and one for each area and kind that has a rival.
std::vector<scopes::ScopeWord> listed_markets(const Context& context) {
  namespace word = scopes::word;
  const model::ComparisonMarket& comparison = context.comparison();
  // The own area is listed even when no rival stands there. An unset area in this set does no
  // harm, because the lookup below asks only for the ids of known town areas.
  std::set<std::optional<std::uint32_t>> areas{comparison.own_area};
  std::set<std::string_view> kinds;
  for (const Rivals::House& house : context.market.rivals().houses()) {
    if (!house.competes) continue;
    areas.insert(house.entry.area);
    kinds.insert(house.entry.kind);
  }

  std::vector<scopes::ScopeWord> words{word::Town{}, word::City{}, word::OwnArea{},
                                       word::Compset{}};
  for (const model::TownArea& area : comparison.town_areas) {
    if (areas.contains(area.id)) words.emplace_back(word::AreaNumber{area.number});
  }
  for (const double km : {0.5, 1.0, 1.5, 2.0, 3.0, 5.0}) words.emplace_back(word::Radius{km});
  // Each word spans a single star value, with 0 as one of its own, so this adds six markets.
  for (std::uint8_t stars = 0; stars <= 5; ++stars) words.emplace_back(word::Stars{stars, stars});
  for (const std::string_view kind : kinds) words.emplace_back(word::Kind{std::string(kind)});
  return words;
}

struct MarketTableRow {
  NightToPrice night;
  std::string_view scope;
  std::string_view label;
  const scopes::ScopeFigures& figures;
  // Bound to `figures.comparable` by default, so a row is built from the four members above, and
  // this one must stay declared after `figures`.
  const scopes::SortedPrices& prices = figures.comparable;
};

/// A market without a house has no row, which also goes for `area` and the radii of a house whose
/// area or location is unknown.
Result<> write_markets(const Context& context, TableWriter<MarketTableRow>& table) {
  const Rivals& rivals = context.market.rivals();
  // Markets and labels do not depend on the night, so they are worked out once before the nights
  // are walked. The rows then view the labels kept in this vector.
  std::vector<std::pair<scopes::Market, std::string>> markets;
  for (const scopes::ScopeWord& word : listed_markets(context)) {
    const scopes::Scope scope(word);
    markets.emplace_back(rivals.market_of(scope), describe(scope, context.comparison()));
  }
  for (const NightToPrice night : context.nights) {
    for (const auto& [market, label] : markets) {
      const scopes::ScopeFigures figures = rivals.figures_for(market, night);
      if (figures.exists()) BV_TRY(table.write({night, market.key, label, figures}));
    }
  }
  return {};
}

struct RivalRow {
  std::string_view date;
  RoomClass room;
  const Rivals::House& house;
  std::optional<std::string_view> area_name;
  const model::Rate& offer;
  bool plausible;
  const scopes::ScopeFigures& town;
  std::optional<Cents> median;

  // Three of the tests are about the house and the last is about this one offer, so two offers of
  // the same house can differ here.
  [[nodiscard]] bool comparable() const {
    return house.entry.in_place && house.entry.stars_comparable && house.entry.kind_comparable &&
           catalogue::offer_comparable(offer);
  }
  // Ranks against every price in town, so neither comparability nor plausibility matters here,
  // unlike in `rank_comparable`.
  [[nodiscard]] std::optional<std::int64_t> rank() const {
    if (offer.is_sold_out || !house.entry.in_place) return std::nullopt;
    return town.every.rank_of(offer.price);
  }
  // Null for an offer that is sold out, implausible, not comparable, or priced at zero or below,
  // so that only a real price is placed among the town's comparable ones.
  [[nodiscard]] std::optional<std::int64_t> rank_comparable() const {
    if (!comparable() || !plausible || offer.is_sold_out || offer.price <= 0_ct)
      return std::nullopt;
    return town.comparable.rank_of(offer.price);
  }
  // The distance from the town's median as a fraction: 120 euros against a median of 100 gives 120
  // / 100 - 1 = 0.2, and 80 gives -0.2. Only a missing median makes it null, so sold-out offers
  // get a value too.
  [[nodiscard]] std::optional<double> vs_median() const {
    return median ? std::optional(offer.price.euros() / median->euros() - 1) : std::nullopt;
  }
};

Result<> write_rivals(const Context& context, TableWriter<RivalRow>& table) {
  const Rivals& rivals = context.market.rivals();
  std::vector<std::optional<std::string>> area_names;
  // Every house gets an entry, competing or not, because the index from `house_index` below serves
  // both this vector and `houses()`. Skipping a house here would shift the names of those after
  // it.
  for (const Rivals::House& house : rivals.houses()) {
    area_names.push_back(house.hotel.area ? context.area_label(house.hotel.area)
                                          : house.hotel.area_name);
  }
  for (const NightToPrice night : context.nights) {
    // The date text, the town's figures and the median are made once per night and shared by its
    // rows, which hold the text as a view and the figures as a reference.
    const std::string date = night.date.text();
    const Rivals::Night& seen = rivals.on(night);
    const scopes::FiguresPtr town = context.market.figures_for(context.market.town(), night);
    const std::optional<Cents> median = town->comparable.median();
    for (const model::MarketRow& offer : seen.offers) {
      const std::size_t index = rivals.house_index(offer);
      const Rivals::House& house = rivals.houses()[index];
      if (!house.competes) continue;
      const RivalRow row{
          date,  night.room, house, area_names[index], offer, seen.is_plausible(offer.price),
          *town, median};
      BV_TRY(table.write(row));
    }
  }
  return {};
}

}  // namespace

// `n` and the price columns use the comparable prices, while `every_n` counts the wider list. Mind
// the names: `p10` to `p90` are quantiles, whereas `p1` to `p5` call `nth` with 1 to 5 and are
// single prices.
TableSpec market_table() {
  using R = const MarketTableRow&;
  return declare<MarketTableRow>(
      {.name = "market", .primary_key = {"date", "room", "scope"}, .indexes = {{"scope"}}},
      write_markets,
      {
          {"date", [](R r) { return r.night.date; }},
          {"room", [](R r) { return r.night.room; }},
          {"scope", [](R r) { return r.scope; }},
          {"label", [](R r) { return r.label; }},
          {"n", [](R r) { return r.prices.size(); }},
          {"every_n", [](R r) { return r.figures.every.size(); }},
          {"cheapest", [](R r) { return r.prices.cheapest(); }},
          {"p10", [](R r) { return r.prices.quantile(0.1); }},
          {"p25", [](R r) { return r.prices.quantile(0.25); }},
          {"median", [](R r) { return r.prices.median(); }},
          {"mean", [](R r) { return r.prices.mean(); }},
          {"p75", [](R r) { return r.prices.quantile(0.75); }},
          {"p90", [](R r) { return r.prices.quantile(0.9); }},
          {"dearest", [](R r) { return r.prices.dearest(); }},
          {"stdev", [](R r) { return r.prices.stdev(); }},
          {"sold_out_share", [](R r) { return r.figures.sold_out_share(); }},
          {"p1", [](R r) { return r.prices.nth(1); }},
          {"p2", [](R r) { return r.prices.nth(2); }},
          {"p3", [](R r) { return r.prices.nth(3); }},
          {"p4", [](R r) { return r.prices.nth(4); }},
          {"p5", [](R r) { return r.prices.nth(5); }},
      });
}

// No primary key is set: a row stands for an offer, and nothing here holds a house to one offer a
// night. Sold-out, implausible and non-comparable offers are listed as well, so a rule has to
// filter by their flags.
TableSpec rival_table() {
  using R = const RivalRow&;
  return declare<RivalRow>(
      {.name = "rival", .indexes = {{"date", "room", "price"}, {"name"}, {"key"}}}, write_rivals,
      {
          {"date", [](R r) { return r.date; }},
          {"room", [](R r) { return r.room; }},
          {"guests", [](R r) { return guests_of_class(r.room); }},
          {"key", [](R r) { return short_key(r.house.hotel.key); }},
          {"name", [](R r) { return std::string_view(r.house.hotel.name); }},
          {"area", [](R r) { return r.house.hotel.area; }},
          {"area_name", [](R r) { return r.area_name; }},
          {"stars", [](R r) { return r.house.hotel.stars; }},
          {"score", [](R r) { return r.house.hotel.review_score; }},
          {"reviews", [](R r) { return r.house.hotel.review_count; }},
          {"kind",
           [](R r) {
             return catalogue::accommodation_type_name(r.house.hotel.accommodation_type);
           }},
          {"lat", [](R r) { return r.house.hotel.lat; }},
          {"lon", [](R r) { return r.house.hotel.lon; }},
          {"distance_km", [](R r) { return r.house.entry.distance_km; }},
          {"price", [](R r) { return r.offer.price; }},
          {"price_before", [](R r) { return r.offer.price_before; }},
          {"taxes_included", [](R r) { return r.offer.taxes_included; }},
          {"offer", [](R r) { return r.offer.offer; }},
          {"meal", [](R r) { return r.offer.meal_plan; }},
          {"cancel", [](R r) { return r.offer.cancel_policy; }},
          {"rooms_left", [](R r) { return r.offer.rooms_left; }},
          {"member", [](R r) { return r.offer.member_price; }},
          {"sold_out", [](R r) { return r.offer.is_sold_out; }},
          {"comparable", [](R r) { return r.comparable(); }},
          {"compset", [](R r) { return r.house.entry.in_compset; }},
          {"plausible", [](R r) { return r.plausible; }},
          {"rank", [](R r) { return r.rank(); }},
          {"rank_comparable", [](R r) { return r.rank_comparable(); }},
          {"vs_median", [](R r) { return r.vs_median(); }},
      });
}

}  // namespace belvora::engine::rule::situation
