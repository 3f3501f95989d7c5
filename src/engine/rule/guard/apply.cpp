/*
 * Turns a rule's answer into one recommendation card per night and room class. For each night the
 * card writer builds a blank card from the house's own data, places it in a market, passes the
 * wanted price through the guards, compares the outcome with the current price and words the
 * reasons in German. A night that the rule left out keeps its current price. Counters and further
 * reads go into the shared result while the cards are written, and the reference class must come
 * before the other classes of its night.
 */
#include "engine/rule/guard/apply.h"

#include <algorithm>

#include "config/strategy/describe.h"
#include "engine/rule/guard/guard.h"
#include "engine/rule/price/nights.h"
#include "engine/rule/setup.h"
#include "engine/rule/situation/pace.h"
#include "util/lookup.h"
#include "util/quantile.h"
#include "util/text.h"

namespace belvora::engine::rule::guard {
namespace {

using model::Recommendation;
using util::euro_text;

/// The market in which one night's price is placed.
struct Placing {
  // Borrowed, like the prices, from a night market, a market statistic or the card writer, so a
  // placing must not outlive them.
  std::string_view label;
  /// None for the comparison market.
  std::optional<std::string> scope;
  std::span<const Cents> prices;
  // Stays empty when the comparison market has no statistic for the night.
  std::optional<model::Figures> figures;
  scopes::ReadCoverage coverage;
  // The class's percentage of the two-guest price; 100 leaves prices as they are.
  int stage = 100;

  /// What `price` amounts to in the market, which is read for two guests.
  [[nodiscard]] Cents for_two_guests(Cents price) const {
    // At stage 113 a price of € 113 compares as 11,300 * 100 / 113 = 10,000 cents, so € 100.
    return stage == 100 ? price : Cents(util::round_to(price.as_double() * 100 / stage));
  }
  [[nodiscard]] std::int64_t rank_of(Cents price) const {
    // One more than the number of strictly cheaper prices, so a tie takes the better place: € 100
    // among 80, 100 and 120 ranks 2. The prices must be ascending.
    return std::ranges::lower_bound(prices, for_two_guests(price)) - prices.begin() + 1;
  }
  /// With those that the reads know of but have not listed.
  [[nodiscard]] std::int64_t houses() const {
    const std::int64_t listed = std::ssize(prices);
    return coverage.complete ? listed : coverage.houses_known.value_or(listed);
  }
  [[nodiscard]] std::string place_sentence(Cents price) const {
    // The added one is the house itself. It counts listed prices, whereas the standing counts
    // known houses as well. A label with "Umkreis" needs "im" in German.
    return fmt::format(" Platz {} von {} {} {}.", rank_of(price), prices.size() + 1,
                       label.starts_with("Umkreis") ? "im" : "in", label);
  }
};

Placing placing_in(const NightMarket& market) {
  Placing placing{.label = market.label,
                  .scope = market.scope,
                  .prices = market.prices,
                  .coverage = market.coverage};
  const auto at = [&](double q) { return util::percentile_of_sorted(placing.prices, q); };
  const bool complete = market.coverage.complete;
  // Houses not yet listed could shift the quartiles and the maximum, so these stay empty until the
  // coverage is complete. The cheapest price is given either way.
  const auto if_complete = [&](double q) { return complete ? at(q) : std::nullopt; };
  placing.figures = model::Figures{.n = placing.houses(),
                                   .complete = complete,
                                   .cheapest = at(0),
                                   .p25 = if_complete(0.25),
                                   .median = if_complete(0.5),
                                   .p75 = if_complete(0.75),
                                   .max = if_complete(1)};
  return placing;
}

bool is_sold_out(const Recommendation& card) {
  // Unknown availability does not count as sold out.
  return card.available && *card.available < 1;
}

/// Decides what to do with the current price, and how much that matters.
void judge(Recommendation& card, const SituationInputs& inputs) {
  // Leaving here keeps the card's delta, action and severity untouched, which `ist_line` later
  // reads as no change.
  if (!card.current_price || is_sold_out(card)) return;
  const Cents delta = card.target_price - *card.current_price;
  // The minimum of one cent makes an unchanged price stop here even when the configured smallest
  // move is 0.
  if (abs(delta) < std::max(inputs.config.pricing.min_move, 1_ct)) return;

  card.delta = delta;
  card.action = delta > 0_ct ? model::PriceAction::kRaise : model::PriceAction::kLower;
  // Without a stock figure, all rooms of the class count as free. A move of € 12 with 5 rooms
  // gives € 60, whether up or down; a negative count gives 0.
  const std::int64_t rooms = card.available.value_or(inputs.house().rooms_of(card.room_class));
  card.revenue_opportunity = abs(delta) * std::max<std::int64_t>(rooms, 0);

  // The divisor is at least one cent, so a current price of 0 cannot divide by zero.
  const double change = abs(delta).as_double() / std::max(*card.current_price, 1_ct).as_double();
  const bool is_urgent = card.stay_date - inputs.today <= inputs.config.ui.urgent_lead_days;
  if (change >= 0.05) card.severity = model::Severity::kAmber;
  // Comes after the amber test because it overrides it. From € 100 to € 84 is 0.16: red within the
  // urgent lead days, amber beyond them.
  if (change >= 0.15 && is_urgent) card.severity = model::Severity::kRed;
}

// Reads the delta that `judge` sets, so it must run after it. The sold-out case is tested first,
// since `judge` leaves the delta alone there too.
std::string ist_line(const Recommendation& card) {
  if (!card.current_price) {
    return "Das Hotelprogramm wurde für diese Nacht noch nicht gelesen: kein IST.";
  }
  const std::string ist = euro_text(*card.current_price);
  if (is_sold_out(card)) return fmt::format("Ausgebucht: der IST von {} bleibt, wie er ist.", ist);
  if (card.delta != 0_ct) return fmt::format("Heute steht {} im Hotelprogramm.", ist);
  return fmt::format("Der IST von {} liegt nah genug am SOLL; keine Änderung.", ist);
}

/// Walks one house's nights in order, so that each night's reference price is known before its
/// other classes come.
class CardWriter {
 public:
  CardWriter(const SituationInputs& inputs, RuleResult& result)
      : inputs_(inputs),
        result_(result),
        own_(inputs.own_house(key_)),
        header_(config::strategy::read_strategy(inputs.rule(), inputs.town)),
        place_label_(config::strategy::describe_place(
            inputs.config.market.focus_areas, inputs.config.market.radius_m,
            inputs.config.market.city, inputs.town.town_areas())) {
    // Keeps pointers into the answer, which must therefore not change while the writer lives. If
    // two rows name the same night and class, the later one wins.
    for (const AnswerRow& row : result.answer) wanted_[{row.date, row.room}] = &row;
  }

  std::optional<Recommendation> write(NightToPrice night) {
    const AnswerRow* wanted = util::value_in(wanted_, night).value_or(nullptr);
    // Counted before the early return, so a night that ends up without a card is still counted as
    // unpriced.
    ++(wanted ? result_.priced : result_.unpriced);
    Recommendation card = blank_card(night);
    if (!wanted && !card.current_price) return std::nullopt;

    const Placing placing = placing_of(night);
    if (wanted) {
      write_priced(card, *wanted, placing);
    } else {
      write_unpriced(card, placing);
    }
    // Stores the price after the guards, or the current price if the rule left the night out, so
    // the ladder builds on what the reference class will really show. A house without a reference
    // class stores nothing.
    if (night.room == reference_class_) reference_prices_[night.date] = card.target_price;
    return card;
  }

 private:
  [[nodiscard]] Recommendation blank_card(NightToPrice night) const {
    Recommendation card{.property_key = key_,
                        .stay_date = night.date,
                        .room_class = night.room,
                        .current_price = own_.price_on(night),
                        .computed_at = inputs_.now};
    // Without a stock figure, availability, total and expected occupancy all stay empty.
    if (const auto stock = own_.stock_on(night)) {
      card.available = stock->available;
      card.total = stock->total;
      card.expected_occupancy =
          situation::pace_figures(inputs_, night.date, *stock).expected_occupancy;
    }
    return card;
  }

  [[nodiscard]] Placing placing_of(NightToPrice night) const {
    // A market that the rule itself asked for on this night takes precedence over the configured
    // comparison market.
    const NightMarket* asked = util::find_in(result_.night_markets, night);
    Placing placing = asked ? placing_in(*asked) : comparison_placing(night);
    placing.stage = market_stage(inputs_.house(), header_.guards.ladder, night.room);
    return placing;
  }

  [[nodiscard]] Placing comparison_placing(NightToPrice night) const {
    Placing placing{.label = place_label_,
                    .coverage = scopes::read_coverage(filter_, reads_.on(night.date))};
    // Without a statistic the price list stays empty, so any price ranks first, while the coverage
    // still tells how far the reads went.
    if (const auto stat = util::value_in(stats_, night)) {
      placing.prices = (*stat)->prices;
      placing.figures = (*stat)->figures;
    }
    return placing;
  }

  [[nodiscard]] model::Standing standing_of(Cents price, const Placing& placing) const {
    // Certainty is tested on the two-guest price, the scale on which the market was read. The
    // total includes the house itself.
    return {.reference = std::string(placing.label),
            .rank = placing.rank_of(price),
            .of_n = util::saturating_add(placing.houses(), 1),
            .goal_label = header_.title(),
            .market = placing.figures,
            .certain = placing.coverage.reaches(placing.for_two_guests(price)),
            .scope = placing.scope};
  }

  void write_priced(Recommendation& card, const AnswerRow& wanted, const Placing& placing) {
    const Guarded held = hold({.house = inputs_.house(),
                               .switches = header_.guards,
                               .max_move = inputs_.config.pricing.max_move,
                               .room = wanted.room,
                               .wanted = wanted.price,
                               .ist = card.current_price,
                               .reference_price = util::value_in(reference_prices_, wanted.date),
                               .market_prices = placing.prices});
    // Rounding counts as well: a wanted € 119.90 becomes € 119 and is counted as held, though no
    // guard is named.
    if (held.price != wanted.price) ++result_.held;
    card.target_price = held.price;
    // Grows with the listed prices: none gives 0.3, 8 give 0.7, and from 13 on it stays at 0.95.
    card.confidence = std::min(0.3 + 0.05 * static_cast<double>(placing.prices.size()), 0.95);
    // Needs the target price set above, and must precede the reasons, which read its delta.
    judge(card, inputs_);

    card.reasons = {rule_line(wanted, held) + placing.place_sentence(held.price), ist_line(card)};
    if (card.total) {
      card.reasons.push_back(fmt::format("{} von {} Zimmern frei.", *card.available, *card.total));
    }

    model::Standing& standing = card.standing.emplace(standing_of(held.price, placing));
    // Keeps the price the rule wanted beside the one it was held to, so that the card can show
    // both.
    standing.goal = wanted.price;
    standing.limit = held.limit;
    if (held.ladder) standing.ladder = held.ladder->value;

    // A price that rests on made-up figures says nothing about how far to read.
    const bool is_made_up = inputs_.planning && result_.uncertain > 0;
    // A further read is requested only for the comparison market, and only while the reads do not
    // reach the held price.
    if (!standing.certain && !placing.scope && !is_made_up) {
      const auto walk = scopes::walk_to(placing.for_two_guests(held.price));
      result_.needs.push_back(NightToPrice{wanted.date, wanted.room}.need(filter_, walk));
    }
  }

  [[nodiscard]] std::string rule_line(const AnswerRow& wanted, const Guarded& held) const {
    std::string line = fmt::format("Regel „{}“: {}Setzen Sie {}.", header_.title(),
                                   wanted.why ? *wanted.why + " — " : "", euro_text(held.price));
    if (held.price != wanted.price) {
      // The fallback wording serves a price that only the rounding to whole euros changed, for
      // which no limit is named.
      line += fmt::format(" Die Regel wollte {}; gehalten durch {}.", euro_text(wanted.price),
                          held.limit.value_or("eine Grenze"));
    }
    return line;
  }

  void write_unpriced(Recommendation& card, const Placing& placing) const {
    card.basis = model::PriceBasis::kUnpriced;
    // `write` has already returned when both prices are missing, so the current price exists here.
    // It is taken over without guards or judgement.
    card.target_price = *card.current_price;
    card.confidence = 0.3;
    card.reasons = {why_unpriced(euro_text(card.target_price)) +
                    placing.place_sentence(card.target_price)};
    card.standing = standing_of(card.target_price, placing);
  }

  [[nodiscard]] std::string why_unpriced(std::string_view ist) const {
    if (!util::has_text(inputs_.rule())) {
      return fmt::format("Keine Preisstrategie: der IST von {} bleibt.", ist);
    }
    // Having no errors, or an answer for other nights, means that the rule ran and left this night
    // out. Errors with an empty answer mean that it could not calculate.
    if (result_.errors.empty() || !result_.answer.empty()) {
      return fmt::format("Die Regel „{}“ nennt diese Nacht nicht: der IST von {} bleibt.",
                         header_.title(), ist);
    }
    return fmt::format("Die Regel „{}“ konnte nicht rechnen: der IST von {} bleibt.",
                       header_.title(), ist);
  }

  const SituationInputs& inputs_;
  RuleResult& result_;
  // Must be declared before `own_`, whose initializer looks the house up by this key; members are
  // initialized in order of declaration.
  std::string key_ = inputs_.house().key();
  const OwnHouse& own_;
  config::strategy::RuleHeader header_;
  std::string place_label_;
  std::optional<RoomClass> reference_class_ = price::reference_class(inputs_.house());
  model::Filter filter_ = comparison_filter(inputs_.config);
  scopes::ReadsByNight reads_{inputs_.reads};
  ByNight<const model::MarketStat*> stats_ = inputs_.city_stats();
  ByNight<const AnswerRow*> wanted_;
  // Filled night by night in `write` and read by the ladder guard for the other classes.
  std::map<Date, Cents> reference_prices_;
};

}  // namespace

Priced apply(const SituationInputs& inputs, RuleResult result,
             std::chrono::steady_clock::time_point started) {
  for (std::string& warning : config::strategy::header_warnings(inputs.house(), inputs.town)) {
    // A warning already among the errors is not added twice.
    if (std::ranges::count(result.errors, warning) == 0)
      result.errors.push_back(std::move(warning));
  }
  // Taken before the cards are written, so their time is not included.
  result.ms = milliseconds_since(started);

  std::vector<Recommendation> recommendations;
  CardWriter cards(inputs, result);
  for (const NightToPrice night : price::nights_to_price(inputs)) {
    if (auto card = cards.write(night)) recommendations.push_back(*std::move(card));
  }
  // The writer refers to the result and updates it with each card, so it may be moved out only
  // after the loop.
  return {std::move(recommendations), std::move(result)};
}

}  // namespace belvora::engine::rule::guard
