/*
 * Shows what a rule would do for one house without putting it into effect. A copy of the settings
 * is made in which that house is active and, for a preview, carries the rule under trial. The
 * usual computation then runs for this house alone, and its recommendations are joined with the
 * city's figures and the night's event into rows. Previews reuse kept inputs and the figures
 * worked out from them, while the description of a property gathers its own inputs each time.
 */
#include <algorithm>

#include "config/settle.h"
#include "config/strategy/describe.h"
#include "engine/engine.h"
#include "engine/inputs_cache.h"
#include "engine/rule/exec/rule_text.h"
#include "engine/rule/setup.h"

namespace belvora::engine {
namespace {

using config::Config;
using config::HotelConfig;

/// Settings in which one house is priced, whatever the real ones say of it.
struct Trial {
  std::int64_t snapshot_id = 0;
  Config settings;
  // An index rather than a pointer, so that `house()` stays right when the trial is copied or
  // moved.
  std::size_t place = 0;

  [[nodiscard]] const HotelConfig& house() const { return settings.hotels[place]; }
};

/// Without `rule` the house keeps its own.
Result<Trial> prepare_trial(const Context& context, const Config& settings,
                            std::string_view house_key, std::optional<std::string> rule) {
  // Checked first, because without a snapshot there is nothing to price. Both failures here carry
  // text in German, like the interface's other messages in this preview.
  const auto snapshot_id = BV_TRY(latest_snapshot(context));
  if (!snapshot_id) {
    return fail(
        "Noch keine Marktdaten: sobald der Markt einmal gelesen ist (Preise synchronisieren), "
        "rechnet die Vorschau.");
  }
  const HotelConfig* found = settings.find_hotel(house_key);
  if (!found) return fail("unbekanntes Hotel: {}", house_key);

  // `found` points into the caller's settings, and its distance from the first hotel gives the
  // place in the copy as well: the third hotel has place 2.
  Trial trial{*snapshot_id, settings, static_cast<std::size_t>(found - settings.hotels.data())};
  HotelConfig& house = trial.settings.hotels[trial.place];
  // An inactive house would get no history from `gather_inputs`, which reads it for active houses
  // only.
  house.active = true;
  if (rule) house.strategy.sql = *std::move(rule);
  // Comes after the changes to the house, so that settling sees the rule under trial and not the
  // old one.
  config::settle_config(trial.settings);
  return trial;
}

PreviewRow preview_row(const model::Recommendation& night, const model::Figures& market) {
  PreviewRow row{.date = night.stay_date,
                 .room = night.room_class,
                 .basis = night.basis,
                 .n = market.n,
                 .cheapest = market.cheapest,
                 .p25 = market.p25,
                 .median = market.median,
                 .p75 = market.p75,
                 .ist = night.current_price,
                 .price = night.target_price,
                 .action = night.action,
                 .delta = night.delta,
                 .why = night.reasons.empty() ? "" : night.reasons.front(),
                 .avail = night.available,
                 .total = night.total};
  // Without a standing, the goal, limit and rank keep the row's defaults.
  if (const auto& standing = night.standing) {
    row.wanted = standing->goal;
    row.limit = standing->limit;
    row.rank = standing->rank;
    row.of_n = standing->of_n;
  }
  return row;
}

std::vector<PreviewRow> preview_rows(std::span<const model::Recommendation> recommendations,
                                     std::span<const model::MarketStat> stats,
                                     std::span<const model::CalendarDay> events) {
  // Indexes the city's figures by night and room class, so that each recommendation finds its own
  // without a search. Figures of other scopes are left out, even if the house's rule narrows its
  // market to them.
  rule::ByNight<model::Figures> market;
  for (const model::MarketStat& stat : stats) {
    if (stat.scope == model::StatScope::city()) {
      market[{stat.stay_date, stat.room_class}] = stat.figures;
    }
  }
  std::vector<PreviewRow> rows;
  rows.reserve(recommendations.size());
  for (const model::Recommendation& night : recommendations) {
    // The lookup creates empty figures for a night without statistics, so the night still gets its
    // row.
    PreviewRow row = preview_row(night, market[{night.stay_date, night.room_class}]);
    // Taking the first match is enough, since `events` holds at most one entry per night.
    const auto event = std::ranges::find(events, night.stay_date, &model::CalendarDay::date);
    if (event != events.end()) row.event = event->label;
    rows.push_back(std::move(row));
  }
  return rows;
}

/// The part of a preview that the rule's text alone decides.
RulePreview describe_header(const HotelConfig& house, const market::Town& town) {
  namespace strategy = config::strategy;
  const auto header = strategy::read_strategy(house.strategy.sql, town);
  const auto setup = rule::property_setup(house, town);
  // A radius of 1500 m is shown as 1.5 km, and one of 0 as no radius at all.
  return {.name = header.title(),
          .description = header.description,
          .stars = setup.stars,
          .unrated = setup.include_unrated,
          .areas = setup.areas,
          .radius_km = setup.radius_m > 0 ? std::optional(setup.radius_m / 1000.0) : std::nullopt,
          .place = strategy::describe_place(setup, town),
          .stars_de = strategy::describe_stars(setup.stars, setup.include_unrated),
          .guards = header.guards,
          .guards_de = strategy::describe_guards(header),
          .clock = rule::exec::reads_clock(house.strategy.sql)};
}

Outcome outcome_of(const rule::RuleResult& result) {
  // Filled by position, so the order must follow the fields of `Outcome`.
  return {result.errors,   result.columns, result.rows, result.priced,
          result.unpriced, result.held,    result.ms,   result.uncertain};
}

}  // namespace

Result<RulePreview> Engine::preview_rule(const Config& settings, std::string_view house_key,
                                         std::string rule) {
  const auto trial = BV_TRY(prepare_trial(context_, settings, house_key, std::move(rule)));
  std::optional<InputStamp> stamp;
  // The stamp is made from the trial's settings, where the house is active. Previewing a house
  // that is really inactive therefore does not reuse inputs gathered without its history. A failed
  // stamp read does not end the preview.
  if (auto read = read_stamped_inputs(context_, trial.settings)) stamp = *std::move(read);
  const auto kept = BV_TRY(preview_inputs_->inputs(trial.settings, trial.snapshot_id, stamp));

  const std::string key = trial.house().key();
  RulePreview preview = describe_header(trial.house(), context_.town);
  // Read once and used for the computation too, so that the hour shown is the one the rule was
  // priced with.
  preview.hour = context_.clock.now_vienna().hour;
  auto outputs = compute_outputs(context_, trial.settings, kept->inputs,
                                 {.hour = preview.hour,
                                  .only_house = key,
                                  .figures = &kept->figures,
                                  .situations = &kept->situations});
  preview.outcome = outcome_of(outputs.outcomes[key]);
  // Without market figures for the house the preview has no nights, and `moves` is then 0. The
  // outcome is filled in before, so any errors of the rule still reach the caller.
  if (const auto& market = outputs.market_by_house[key]) {
    preview.nights = preview_rows(outputs.recommendations, *market, kept->inputs.events);
  }
  preview.moves = std::ranges::count_if(preview.nights, [](const PreviewRow& row) {
    return row.action != model::PriceAction::kKeep;
  });
  return preview;
}

Result<std::string> Engine::describe_property(const Config& settings,
                                              std::string_view house_key) const {
  // No rule is passed, so the house is described with its own, even if it is inactive.
  const auto trial = BV_TRY(prepare_trial(context_, settings, house_key, std::nullopt));
  const auto inputs = BV_TRY(gather_inputs(context_, trial.settings, trial.snapshot_id));
  const std::string key = trial.house().key();
  auto outputs = compute_outputs(
      context_, trial.settings, inputs,
      {.hour = context_.clock.now_vienna().hour, .only_house = key, .describe = true});
  // A missing excerpt becomes an empty text, not an error.
  return outputs.outcomes[key].excerpt.value_or("");
}

}  // namespace belvora::engine
