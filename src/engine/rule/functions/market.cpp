/*
 * Answers a rule's questions about market prices for a night and a room class. Some functions look
 * at the town's own market; the ones made by `on_markets` read a fallback list, a day and a room
 * into a `Question` and let it choose the market. With the choice goes a `Demand`, which tells the
 * market side what the figures will be used for, so it has to fit the calculation that follows.
 * The calculations then work on the `ScopeFigures` of that market, either on `comparable` or on
 * `every`.
 */
#include <algorithm>

#include "engine/rule/functions/scalar.h"
#include "engine/rule/scopes/market_side.h"

namespace belvora::engine::rule::functions {
namespace {

using scopes::Demand;
using scopes::MarketSide;
using scopes::ScopeFigures;
using Text = std::string_view;

/// A date as the market functions take it: any text will do, and one that is no date names a night
/// without a market.
struct Day {
  std::optional<Date> date;
};

}  // namespace

template <>
struct Argument<Day> {
  // A cell that yields no text leaves the argument missing. Text such as `soon` yields a `Day`
  // with an empty date, so the function still gets its call.
  static std::optional<Day> read(const sqlite::Cell& cell) {
    const auto text = Argument<Text>::read(cell);
    return text ? std::optional(Day{util::parse_date(util::trim(*text))}) : std::nullopt;
  }
};

namespace {

/// One question to a fallback list of markets.
struct Question {
  // Borrowed, like the text of the list: a `Question` is built for one SQL call and must not be
  // kept beyond it.
  const Lookups& lookups;
  Text list;
  Day day;
  RoomClass room;

  /// What `figure` makes of the first market that can answer.
  template <typename Figure, typename Value = std::invoke_result_t<Figure, const ScopeFigures&>>
  Value ask(Demand demand, Figure figure) const {
    // If no market can answer, the result is a default `Value`. A figure therefore returns an
    // optional, which is then empty; a plain number would come out as 0.
    const auto choice = lookups.market->first_choice(list, {day.date, room}, demand);
    return choice ? figure(*choice->figures) : Value();
  }

  /// The first market that has a `place`-th comparable price, and at least `min_n` of them.
  [[nodiscard]] std::optional<MarketSide::Choice> placed(std::int64_t place,
                                                         std::int64_t min_n) const {
    // The larger of the two numbers decides: place 3 with a minimum of 5 needs a market with 5
    // comparable prices, place 3 with a minimum of 1 needs 3.
    if (place < 1) return std::nullopt;
    return lookups.market->placed_choice(list, {day.date, room}, std::max(place, min_n));
  }
};

// Ranks among `every`, not just the comparable prices. Without existing figures there is no rank.
std::optional<std::int64_t> rank_in(const ScopeFigures& figures, Cents price) {
  return figures.exists() ? std::optional(figures.every.rank_of(price)) : std::nullopt;
}

// Looks at the town's own market only, with no list to fall back on.
std::optional<Cents> nth_price(const Lookups& lookups, Day day, RoomClass room,
                               std::int64_t place) {
  if (place < 1) return std::nullopt;
  MarketSide& market = *lookups.market;
  return market.figures_with_demand(market.town(), {day.date, room}, Demand::nth_price(place))
      ->comparable.nth(place);
}

// The price in the demand and the one that is ranked must be the same, since the figures are
// requested for what lies below it.
std::optional<std::int64_t> rank_of(const Lookups& lookups, Day day, RoomClass room, Cents price) {
  MarketSide& market = *lookups.market;
  return rank_in(*market.figures_with_demand(market.town(), {day.date, room}, Demand::below(price)),
                 price);
}

// This, `place_scope` and `place_n` choose through `placed`, so with equal arguments they speak of
// the same market: its price, its key and its number of comparable prices.
std::optional<Cents> place_price(const Question& question, std::int64_t place, std::int64_t min_n) {
  const auto choice = question.placed(place, min_n);
  return choice ? choice->figures->comparable.nth(place) : std::nullopt;
}

std::optional<std::string> place_scope(const Question& question, std::int64_t place,
                                       std::int64_t min_n) {
  const auto choice = question.placed(place, min_n);
  return choice ? std::optional(choice->market->key) : std::nullopt;
}

std::optional<std::int64_t> place_n(const Question& question, std::int64_t place,
                                    std::int64_t min_n) {
  const auto choice = question.placed(place, min_n);
  if (!choice) return std::nullopt;
  // The choice was made for a certain number of prices only, so the full count takes a second
  // request, to the market already chosen.
  return question.lookups.market
      ->figures_with_demand(*choice->market, {question.day.date, question.room}, Demand::count())
      ->comparable.size();
}

// Passing the place as its own minimum adds no condition, because `placed` takes the larger of the
// two.
template <auto kPlaced>
auto without_minimum(const Question& question, std::int64_t place) {
  return kPlaced(question, place, place);
}

auto rank_of_in(const Question& question, Cents price) {
  return question.ask(Demand::below(price),
                      [&](const ScopeFigures& f) { return rank_in(f, price); });
}

auto houses_in(const Question& question) {
  // The optional tells a market with 0 comparable prices from the case that no market can answer,
  // which gives null.
  return question.ask(Demand::count(),
                      [](const ScopeFigures& f) { return std::optional(f.comparable.size()); });
}

auto every_in(const Question& question) {
  return question.ask(Demand::every_house(),
                      [](const ScopeFigures& f) { return std::optional(f.every.size()); });
}

auto quantile_in(const Question& question, double percent) {
  // Rules write percent and `quantile` takes a fraction: 25 becomes 0.25.
  return question.ask(Demand::count(),
                      [&](const ScopeFigures& f) { return f.comparable.quantile(percent / 100); });
}

auto median_in(const Question& question) {
  return quantile_in(question, 50);
}

auto mean_in(const Question& question) {
  return question.ask(Demand::count(), [](const ScopeFigures& f) { return f.comparable.mean(); });
}

auto cheapest_in(const Question& question) {
  return question.ask(Demand::nth_price(1),
                      [](const ScopeFigures& f) { return f.comparable.cheapest(); });
}

// Unlike the cheapest price, for which the first place is enough, the dearest is known only once
// all comparable prices are, hence the demand for the count.
auto dearest_in(const Question& question) {
  return question.ask(Demand::count(),
                      [](const ScopeFigures& f) { return f.comparable.dearest(); });
}

auto sold_out_in(const Question& question) {
  return question.ask(Demand::every_house(),
                      [](const ScopeFigures& f) { return f.sold_out_share(); });
}

auto share_below(const Question& question, Cents price) {
  return question.ask(Demand::below(price), [&](const ScopeFigures& f) -> std::optional<double> {
    if (!f.exists()) return std::nullopt;
    // The divisor is at least 1, so existing figures without a house give 0 and no division by
    // zero. With 3 of 12 houses below the price the share is 0.25.
    return static_cast<double>(f.every.count_below(price)) /
           static_cast<double>(std::max<std::int64_t>(f.every.size(), 1));
  });
}

auto price_at_share(const Question& question, double share) {
  return question.ask(Demand::count(), [&](const ScopeFigures& f) {
    // The share is rounded up to a place: 10 houses at 0.25 give 2.5 and so the third price.
    // Taking off 1e-9 absorbs floating-point error, as 100 times 0.07 comes out slightly above 7
    // and would give place 8. A share of 0 gives the first place.
    const double houses = static_cast<double>(f.comparable.size()) * std::clamp(share, 0.0, 1.0);
    return f.comparable.nth(std::max<std::int64_t>(util::round_to(std::ceil(houses - 1e-9)), 1));
  });
}

std::optional<Cents> rival_price(const Lookups& lookups, Text pattern, Day day, RoomClass room) {
  return lookups.market->rival_price(pattern, {day.date, room});
}

/// A function whose first three arguments are a `Question`.
template <typename Value, typename... Rest>
Function on_markets(Text name, Value (*body)(const Question&, Rest...)) {
  return {.name = name,
          .arguments = 3 + sizeof...(Rest),
          .scalar = [body](const Lookups& lookups, const sqlite::Call& call) {
            call_with_arguments<Text, Day, RoomClass, Rest...>(
                call, [&](Text list, Day day, RoomClass room, Rest... rest) {
                  return body({lookups, list, day, room}, rest...);
                });
          }};
}

}  // namespace

// A name may stand here twice if the argument counts differ, as SQLite tells functions apart by
// both. `place_price`, `place_scope` and `place_n` take 4 arguments, or 5 with a minimum;
// `nth_price_in` does the same as the shorter `place_price`.
std::vector<Function> market_functions() {
  return {
      scalar("nth_price", nth_price),
      on_markets("nth_price_in", without_minimum<place_price>),
      scalar("rank_of", rank_of),
      on_markets("rank_of_in", rank_of_in),
      on_markets("place_price", without_minimum<place_price>),
      on_markets("place_price", place_price),
      on_markets("place_scope", without_minimum<place_scope>),
      on_markets("place_scope", place_scope),
      on_markets("place_n", without_minimum<place_n>),
      on_markets("place_n", place_n),
      on_markets("houses_in", houses_in),
      on_markets("every_in", every_in),
      on_markets("median_in", median_in),
      on_markets("mean_in", mean_in),
      on_markets("cheapest_in", cheapest_in),
      on_markets("dearest_in", dearest_in),
      on_markets("sold_out_in", sold_out_in),
      on_markets("quantile_in", quantile_in),
      on_markets("share_below", share_below),
      on_markets("price_at_share", price_at_share),
      scalar("rival_price", rival_price),
      scalar("scope_label",
             [](const Lookups& lookups, Text list) { return lookups.market->label_of(list); }),
  };
}

}  // namespace belvora::engine::rule::functions
