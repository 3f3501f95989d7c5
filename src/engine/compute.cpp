/*
 * Prices the active houses against one shared picture of the market. compute_outputs picks the
 * houses, obtains the market figures, fixes the time and the reads, and hands each house to
 * price_property. There the rule runs, through a cache if the caller gave one, and the guard turns
 * its result into recommendations. The results are merged afterwards on the calling thread, so the
 * threads need no common output. Hand prices are a separate last step on the finished
 * recommendations.
 */
#include "engine/compute.h"

#include <algorithm>
#include <iterator>

#include "engine/rule/guard/apply.h"
#include "engine/rule/price/price.h"
#include "engine/rule/setup.h"
#include "engine/side_by_side.h"
#include "engine/stats/market_stats.h"
#include "logging/log.h"

namespace belvora::engine {
namespace {

using config::Config;
using config::HotelConfig;

constexpr std::string_view kSetByHand =
    "Von Hand gesetzt - der Regelpreis steht daneben und kommt beim Zurücksetzen wieder.";

/// What the threads of all houses read.
struct Computation {
  // The references must stay valid until the last house is priced. The figures, reads and time are
  // settled once before the threads start, so houses priced side by side see the same market at
  // the same instant.
  const Context& context;
  const Config& settings;
  const PassInputs& inputs;
  const PassOptions& options;
  MarketFigures figures;
  std::vector<model::LedgerRead> reads;
  UtcTime now;
};

struct PricedHouse {
  const HotelConfig& house;
  model::PropertySetup setup;
};

struct PropertyOutput {
  SharedStats market;
  std::vector<model::PricePosition> positions;
  rule::guard::Priced priced;
};

std::vector<PricedHouse> priced_hotels(const Config& settings, const PassOptions& options,
                                       const market::Town& town) {
  std::vector<PricedHouse> houses;
  for (const HotelConfig* house : settings.active_hotels()) {
    // A key that belongs to no active house leaves the list empty, and the pass then yields the
    // town's figures only.
    if (options.only_house && *options.only_house != house->key()) continue;
    houses.push_back({*house, rule::property_setup(*house, town)});
  }
  return houses;
}

std::vector<model::LedgerRead> reads_that_count(const PassInputs& inputs,
                                                std::span<const Date> probe_nights) {
  std::vector<model::LedgerRead> reads = inputs.fresh_reads;
  // The inputs are const and shared, so the filter works on a copy; without probe nights it drops
  // nothing.
  std::erase_if(reads, [&](const model::LedgerRead& read) {
    return std::ranges::find(probe_nights, read.stay_date) != probe_nights.end();
  });
  return reads;
}

rule::RuleResult run_rule(const rule::SituationInputs& inputs, SituationCache* cache) {
  // A described run goes round both the cache and the check below.
  if (inputs.describe) return run_rule_once(inputs);
  if (!rule::price::is_runnable(inputs)) return rule::price::without_rule(inputs);
  return cache ? cache->run_rule(inputs) : run_rule_once(inputs);
}

PropertyOutput price_property(const Computation& pass, const PricedHouse& priced) {
  const auto started = std::chrono::steady_clock::now();
  const PassInputs& inputs = pass.inputs;
  const std::string key = priced.house.key();
  const auto config = rule::property_config(pass.settings, priced.house, pass.context.town);
  const HouseHistory& history = inputs.histories.at(key);
  // A setup without figures of its own falls back to the town's market. The situation refers to
  // what output.market points at, so that pointer must not be replaced before the guard and the
  // positions are done.
  const auto own_market = pass.figures.by_setup.find(priced.setup);

  PropertyOutput output{.market = own_market == pass.figures.by_setup.end()
                                      ? pass.figures.town->market
                                      : own_market->second};
  const rule::SituationInputs situation{.config = config,
                                        .town = pass.context.town,
                                        .now = pass.now,
                                        .today = inputs.today,
                                        .hour = pass.options.hour,
                                        .nights = inputs.nights,
                                        .market = inputs.market,
                                        .stats = *output.market,
                                        .demand = pass.figures.town->demand,
                                        .houses = inputs.houses,
                                        .curve = history.curve,
                                        .pace = history.pace_ahead,
                                        .digests = history.digests,
                                        .calendar = inputs.calendar,
                                        .events = inputs.events,
                                        .reads = pass.reads,
                                        .describe = pass.options.describe,
                                        .planning = pass.options.planning};
  // The clock start from the top of the method goes along, so that the time can cover the
  // preparation too.
  output.priced =
      rule::guard::apply(situation, run_rule(situation, pass.options.situations), started);

  const rule::OwnHouse& own = situation.own_house(key);
  if (pass.options.price_positions) {
    output.positions = stats::price_positions(own, *output.market, *inputs.market, config.market);
  }
  BV_DEBUG("priced property", {"property", key}, {"name", priced.house.name},
           {"own_dates", own.prices.size()},
           {"recommendations", output.priced.recommendations.size()},
           {"rule_ms", output.priced.result.ms});
  return output;
}

void add_house(PassOutputs& outputs, const std::string& key, PropertyOutput house,
               const PassInputs& inputs) {
  outputs.market_by_house[key] = std::move(house.market);
  std::ranges::move(house.positions, std::back_inserter(outputs.positions));
  std::ranges::move(house.priced.recommendations, std::back_inserter(outputs.recommendations));
  // Own rates are copied, not moved, because the inputs are const. The filter keeps this house's
  // alone, so a pass for one house returns no rates of the others.
  std::ranges::copy_if(inputs.own_rates, std::back_inserter(outputs.own_rates),
                       [&](const model::OwnRate& rate) { return rate.property_key == key; });
  outputs.outcomes[key] = std::move(house.priced.result);
}

// For a night now at 120 euros with a rule price of 135 and a hand price of 110, rule_price
// becomes 135, target_price 110, delta -10 and the action lower.
void set_by_hand(model::Recommendation& night, Cents price) {
  using enum model::PriceAction;
  // The exchange saves the old target as it sets the new one; assigning target_price first would
  // lose the rule's price.
  night.rule_price = std::exchange(night.target_price, price);
  // Without a current price the hand price is compared with itself, which gives a delta of 0 and
  // the action keep.
  night.delta = price - night.current_price.value_or(price);
  night.action = night.delta > 0_ct ? kRaise : night.delta < 0_ct ? kLower : kKeep;
  night.revenue_opportunity = 0_ct;
  night.severity = model::Severity::kGreen;
  night.basis = model::PriceBasis::kHand;
  night.reasons.emplace(night.reasons.begin(), kSetByHand);
}

}  // namespace

PassOutputs compute_outputs(const Context& context, const Config& settings,
                            const PassInputs& inputs, const PassOptions& options) {
  const auto houses = priced_hotels(settings, options, context.town);
  std::vector<model::PropertySetup> setups;
  std::ranges::transform(houses, std::back_inserter(setups), &PricedHouse::setup);
  FiguresCache passing;
  FiguresCache& figures = options.figures ? *options.figures : passing;

  const Computation pass{.context = context,
                         .settings = settings,
                         .inputs = inputs,
                         .options = options,
                         .figures = figures.figures(context, settings, inputs, setups),
                         .reads = reads_that_count(inputs, options.probe_nights),
                         .now = context.clock.now()};
  auto priced = side_by_side("bv-price", houses,
                             [&](const PricedHouse& house) { return price_property(pass, house); });

  PassOutputs outputs{.town = pass.figures.town};
  for (std::size_t i = 0; i < houses.size(); ++i) {
    // The slots of priced match houses by index, and that of a house whose thread threw is empty,
    // so it adds nothing to the outputs.
    if (auto& house = priced[i])
      add_house(outputs, houses[i].house.key(), *std::move(house), inputs);
  }
  return outputs;
}

void apply_hand_prices(std::span<model::Recommendation> recommendations,
                       const model::HandPrices& hand_prices) {
  if (hand_prices.empty()) return;
  for (model::Recommendation& night : recommendations) {
    const auto room = config::class_short_text(night.room_class);
    // A room class without a short text cannot form a key of the hand prices, so its nights keep
    // the rule's price.
    if (!room) continue;
    const auto hand =
        hand_prices.find({night.property_key, night.stay_date.text(), std::string(*room)});
    if (hand != hand_prices.end()) set_by_hand(night, hand->second);
  }
}

}  // namespace belvora::engine
