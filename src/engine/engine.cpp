/*
 * Runs the pricing passes and stores what they yield. A pass refreshes the hotel flags, gathers
 * the inputs, has compute_outputs price the houses, records the outcomes, lays the hand prices
 * over the result and persists it; only then does it drop the live outputs and preview inputs that
 * it has outdated. run_pass and both forms of reprice_latest take a turn on passes_ first, and the
 * private methods rely on that. probe_needs and current_recommendations_cached take no turn.
 */
#include "engine/engine.h"

#include <mutex>

#include "engine/compute.h"
#include "engine/inputs_cache.h"
#include "engine/rule/setup.h"
#include "engine/stats/comp_set.h"
#include "logging/log.h"
#include "model/room_night.h"
#include "store/queries/hotels.h"
#include "store/queries/kv.h"
#include "store/queries/pass.h"
#include "store/queries/results.h"
#include "store/store.h"
#include "util/lookup.h"

namespace belvora::engine {
namespace {

namespace queries = store::queries;
using config::Config;

void log_rules(const Config& settings, int hour) {
  for (const auto* house : settings.active_hotels()) {
    const std::string& rule = house->strategy.sql;
    BV_DEBUG("pricing on its rule", {"hotel", house->name}, {"hour", hour},
             {"strategy", util::has_text(rule)
                              ? fmt::format("Regel „{}“", config::strategy::strategy_title(rule))
                              : "keine Regel"});
  }
}

void log_complaints(const Config& settings, const RuleResults& outcomes) {
  for (const auto* house : settings.active_hotels()) {
    const auto outcome = outcomes.find(house->key());
    if (outcome == outcomes.end() || outcome->second.errors.empty()) continue;
    BV_WARN("the hotel's rule complained", {"hotel", house->name},
            {"errors", util::join(outcome->second.errors, " | ")});
  }
}

/// Marks the own houses and the comparison set among the market's.
Result<> refresh_flags(const Context& context, const Config& settings) {
  const auto config = rule::property_config(settings, settings.primary_hotel, context.town);
  const auto db = context.store.lock_writer();
  std::vector<std::string> own_keys;
  for (const auto& house : settings.hotels) {
    const auto key = house.booking_key();
    if (!key) continue;
    // A hotel not yet seen in the market only earns a warning; its key still goes into the list.
    if (!BV_TRY(queries::hotel_by_key(*db, *key))) {
      BV_WARN("a hotel of ours has not been seen in the market yet", {"key", *key});
    }
    own_keys.push_back(*key);
  }
  // The subject flags are written before the hotels are listed, and under the same writer lock, so
  // the selection starts from the state just written.
  BV_TRY(queries::set_subject_hotels(*db, own_keys));
  const auto hotels = BV_TRY(queries::list_hotels(*db));
  return queries::set_compset(*db, stats::select_comp_set(hotels, config));
}

std::vector<model::DigestRow> night_digest(const PassOutputs& outputs, Date today) {
  model::ByRoomNight<Cents> own_prices;
  for (const auto& rate : outputs.own_rates) own_prices[model::room_night_of(rate)] = rate.price;

  std::vector<model::DigestRow> rows;
  rows.reserve(outputs.recommendations.size());
  for (const model::Recommendation& night : outputs.recommendations) {
    const auto market =
        night.standing.and_then(&model::Standing::market).value_or(model::Figures());
    const auto own_price = [&] { return util::value_in(own_prices, model::room_night_of(night)); };
    // The soll is the rule's price even on nights set by hand: with a rule price of 135 and a hand
    // price of 110 it records 135. Without a rule_price the target stands in.
    rows.push_back({.property_key = night.property_key,
                    .read_date = today,
                    .stay_date = night.stay_date,
                    .room_class = night.room_class,
                    .ist = night.current_price.or_else(own_price),
                    .soll = night.rule_price.value_or(night.target_price),
                    .available = night.available,
                    .total = night.total,
                    .median = market.median,
                    .cheapest = market.cheapest,
                    .n = market.n,
                    .p25 = market.p25,
                    .p75 = market.p75,
                    .sold_out_share = market.sold_out_ratio});
  }
  return rows;
}

Result<> persist(const Context& context, const PassInputs& inputs, const PassOutputs& outputs) {
  // Built before the lock is taken, so the writer is held for the writing only.
  const auto digest = night_digest(outputs, inputs.today);
  const auto db = context.store.lock_writer();
  BV_TRY(queries::replace_pass(*db, {.snapshot_id = inputs.snapshot_id,
                                     .own_rates = outputs.own_rates,
                                     .stats = *outputs.town->market,
                                     .positions = outputs.positions,
                                     .demand = outputs.town->demand,
                                     .recommendations = outputs.recommendations,
                                     .digest = digest}));
  // By now the prices are stored, so a failure here is logged and does not fail the pass.
  if (const auto noted =
          queries::kv_set(*db, queries::kEngineLastRunKey, context.clock.now_rfc3339());
      !noted) {
    BV_WARN("could not record the engine run timestamp", {"error", noted.error()});
  }
  return {};
}

}  // namespace

// The order of the members matters: context_ is declared before preview_inputs_, which is built
// from it.
Engine::Engine(store::Store& store, const util::Clock& clock, const market::Town& town)
    : context_{store, clock, town},
      live_(clock),
      preview_inputs_(std::make_unique<InputsCache>(context_)) {}

// Defined here because the header only declares InputsCache, and unique_ptr needs the complete
// type to delete it.
Engine::~Engine() = default;

Result<> Engine::run_pass(const Config& settings, std::int64_t snapshot_id) {
  const std::lock_guard turn(passes_);
  return price_and_store(settings, snapshot_id);
}

Result<> Engine::reprice_latest(const Config& settings) {
  const std::lock_guard turn(passes_);
  return price_and_store_latest(settings);
}

Result<> Engine::reprice_latest(const config::SettingsInEffect& settings) {
  const std::lock_guard turn(passes_);
  return price_and_store_latest(*settings.snapshot());
}

// The caller must hold the turn. The newest snapshot is looked up within it, so a pass that had to
// wait does not work from an outdated id; without a snapshot it succeeds and does nothing.
Result<> Engine::price_and_store_latest(const Config& settings) {
  const auto snapshot_id = BV_TRY(latest_snapshot(context_));
  return snapshot_id ? price_and_store(settings, *snapshot_id) : Result<>();
}

Result<> Engine::price_and_store(const Config& settings, std::int64_t snapshot_id) {
  const auto started = std::chrono::steady_clock::now();
  // Read once, so that the log and the rules see the same hour even if it changes during the pass.
  const int hour = context_.clock.now_vienna().hour;
  log_rules(settings, hour);
  // Comes before the inputs are gathered, so that they can reflect the new flags; on failure the
  // pass goes on with the stored ones.
  if (const auto refreshed = refresh_flags(context_, settings); !refreshed) {
    BV_WARN("could not refresh subject / comp-set flags; using stored flags",
            {"error", refreshed.error()});
  }

  const auto inputs = BV_TRY(gather_inputs(context_, settings, snapshot_id));
  BV_DEBUG("inputs loaded", {"rates", inputs.effective_rates()},
           {"ms", rule::milliseconds_since(started)});
  // Leaves before anything is recorded or persisted, so the previous results and the live outputs
  // stay.
  if (inputs.effective_rates() == 0) {
    BV_WARN("engine found no comparable rates; leaving derived tables empty",
            {"snapshot", snapshot_id});
    return {};
  }

  auto outputs =
      compute_outputs(context_, settings, inputs, {.hour = hour, .price_positions = true});
  // Must read the outcomes before the next line moves them away.
  log_complaints(settings, outputs.outcomes);
  outcomes_.record(settings, std::move(outputs.outcomes));
  // Has to follow the pricing and precede the storing, so that the stored recommendations carry
  // the hand price as target with the rule's price beside it.
  apply_hand_prices(outputs.recommendations, inputs.hand_prices);
  BV_TRY(persist(context_, inputs, outputs), "persisting engine output");

  // Reached only after a successful store; if persist fails, the live outputs and the cached
  // inputs remain.
  live_.forget_live_outputs();
  preview_inputs_->clear();
  BV_INFO("engine pass complete", {"snapshot", snapshot_id}, {"rates", inputs.effective_rates()},
          {"carried_dates", inputs.stale_nights}, {"market_rows", outputs.town->market->size()},
          {"positions", outputs.positions.size()}, {"demand_rows", outputs.town->demand.size()},
          {"recommendations", outputs.recommendations.size()},
          {"ms", rule::milliseconds_since(started)});
  return {};
}

Result<std::vector<model::ReadNeed>> Engine::probe_needs(const Config& settings,
                                                         std::int64_t snapshot_id,
                                                         std::span<const Date> nights) const {
  // The nights are passed twice: here for the gathering of the inputs, and below as probe_nights,
  // which takes their reads out of the computation.
  const auto inputs = BV_TRY(gather_inputs(context_, settings, snapshot_id, nights));
  const auto outputs = compute_outputs(
      context_, settings, inputs,
      {.hour = context_.clock.now_vienna().hour, .planning = true, .probe_nights = nights});
  std::vector<model::ReadNeed> needs;
  // Going by the settings gives the collected needs a fixed order; a house without an outcome adds
  // none.
  for (const auto* house : settings.active_hotels()) {
    if (const auto* outcome = util::find_in(outputs.outcomes, house->key())) {
      needs.insert(needs.end(), outcome->needs.begin(), outcome->needs.end());
    }
  }
  return model::merge_read_needs(needs);
}

Result<std::vector<model::Recommendation>> Engine::current_recommendations_cached() const {
  // Hands out a copy, so later live results do not change what the caller holds.
  if (const auto live = live_.latest_results()) return *live;
  return context_.store.with_reader(queries::current_recommendations);
}

}  // namespace belvora::engine
