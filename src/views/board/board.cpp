/*
 * Puts together all the data of the dashboard in one call. `build_board` copies the current
 * status, then opens one database reader in which a `Builder` makes each active house and
 * `strategy_brief` describes its pricing rule. How current the nights are is judged only
 * afterwards, because `freshness_of` takes the check times from the finished houses. The sync plan
 * does not depend on the houses.
 */
#include "views/board/board.h"

#include <algorithm>
#include <map>
#include <span>

#include "config/strategy/describe.h"
#include "engine/engine.h"
#include "engine/rule/exec/rule_text.h"
#include "engine/rule/setup.h"
#include "signals/signals.h"
#include "store/last_sync.h"
#include "store/store.h"
#include "util/lookup.h"
#include "util/text.h"
#include "views/board/builder.h"

namespace belvora::views::board {
namespace {

namespace strategy = config::strategy;

// Keeps the order and drops repeats, also those within `more`, since each search covers what was
// just added.
void add_new(std::vector<std::string>& texts, std::span<const std::string> more) {
  for (const auto& text : more) {
    if (std::ranges::find(texts, text) == texts.end()) texts.push_back(text);
  }
}

StrategyBrief strategy_brief(const config::HotelConfig& house, const market::Town& town,
                             const engine::RuleOutcomes& outcomes) {
  const std::string& rule = house.strategy.sql;
  const auto header = strategy::read_strategy(rule, town);
  const auto setup = engine::rule::property_setup(house, town);
  StrategyBrief brief{.set = util::has_text(rule),
                      .name = header.title(),
                      .description = header.description,
                      .stars = setup.stars,
                      .include_unrated = setup.include_unrated,
                      .areas = setup.areas,
                      .place = strategy::describe_place(setup, town),
                      .stars_de = strategy::describe_stars(setup.stars, setup.include_unrated),
                      .guards = header.guards,
                      .guards_de = strategy::describe_guards(header),
                      .errors = header.errors,
                      .clock = engine::rule::exec::reads_clock(rule)};
  // A radius of 0 leaves `radius_km` unset here; 1500 m becomes 1.5.
  if (setup.radius_m != 0) brief.radius_km = setup.radius_m / 1000.0;
  // Errors stand in the order header, last run, warnings. A text that two of them report shows
  // once, at its first place.
  if (const auto run = outcomes.rule_outcome_for(house.key())) {
    add_new(brief.errors, run->errors);
    brief.priced = run->priced;
    brief.unpriced = run->unpriced;
    brief.held = run->held;
    brief.ms = run->ms;
  }
  add_new(brief.errors, strategy::header_warnings(house, town));
  return brief;
}

/// A night that no house shows counts as unread.
Freshness freshness_of(std::span<const BoardProperty> properties, const config::Config& settings,
                       Date today, UtcTime now) {
  // The town is read for all houses at once, so they agree on each night's time.
  std::map<Date, std::int64_t> ages;
  for (const auto& property : properties) {
    for (const auto& day : property.days) {
      if (day.checked_at) ages[day.date] = util::age_minutes(*day.checked_at, now);
    }
  }

  const auto& collection = settings.collection;
  std::string nights;
  // The horizon comes from the settings and not from the board's extent, so on a shorter board the
  // nights past its end count as unread.
  for (const Date night : util::horizon_dates(today, settings.market.horizon_days)) {
    const auto age = util::value_in(ages, night);
    // A negative age means a check time later than `now`, which is not taken as a read.
    if (!age || *age < 0) {
      nights += 'u';
    } else {
      // The limit depends on how far off the night is. An age equal to the limit is already
      // outdated.
      nights += *age < collection.outdated_after(night - today).count() ? 'c' : 'o';
    }
  }

  // When all nights are current the search gives `npos`, which `min` turns into the length. For
  // "ccocu" the run is 2 and its last night is tomorrow; for "occ" it is 0, and the computed date,
  // yesterday, is dropped below.
  const std::size_t run = std::min(nights.find_first_not_of('c'), nights.size());
  const Date last_of_run = today + static_cast<std::int64_t>(run) - 1;
  return {.through = run > 0 ? std::optional(last_of_run) : std::nullopt,
          .days = run,
          .total = nights.size(),
          .near_days = collection.near_days,
          .near_minutes = collection.outdated_after_minutes,
          .far_minutes = collection.far_outdated_after_minutes,
          .nights = nights,
          .current = std::ranges::count(nights, 'c'),
          .near_current = std::ranges::count(nights.substr(0, collection.near_days), 'c')};
}

// An overdue sync is shown as due now. `next_at` stays empty when nothing is due, and `last_at`
// and `last_ok` when there is no last sync.
Plan sync_plan(const config::CollectionConfig& collection,
               const std::optional<model::LastSync>& last, std::int64_t now) {
  Plan plan{.is_on = collection.auto_sync, .every_minutes = collection.auto_sync_minutes};
  if (const auto due = model::next_due(plan.every_minutes, plan.is_on, last, now)) {
    plan.next_at = util::rfc3339_from_unix(std::max(*due, now));
  }
  if (last) {
    plan.last_at = util::rfc3339_from_unix(last->at);
    plan.last_ok = last->ok;
  }
  return plan;
}

}  // namespace

Result<Board> build_board(engine::Engine& engine, const signals::Signals& signals,
                          const config::Config& settings, const Extent& extent) {
  const auto& [store, clock, town] = engine.context();
  const auto status = signals.status.current();
  Board board{.last_updated = status.last_updated,
              .collecting = signals.collection_running.is_set(),
              .stale = status.stale,
              .severity = status.severity,
              .headline = status.headline,
              .market_rev = town.areas_revision()};

  // The callback below moves this list into the builder, so it serves a single run of the
  // callback.
  auto recommendations = BV_TRY(engine.current_recommendations_cached());
  BV_TRY(store.with_reader([&](sqlite::Connection& db) -> Result<> {
    const auto builder = BV_TRY(Builder::read(db, town, extent, std::move(recommendations)));
    for (const auto* house : settings.active_hotels()) {
      // The reference holds only until the next house is appended, so everything about this house
      // is finished within the iteration.
      BoardProperty& property = board.properties.emplace_back(builder.property_of(db, *house));
      property.strategy = strategy_brief(*house, town, engine.outcomes());
      board.opportunity += property.opportunity;
    }
    return {};
  }));

  // One clock reading both stamps the board and measures the ages, so the two agree. The houses
  // must be in place by now.
  board.generated_at = clock.now();
  board.freshness = freshness_of(board.properties, settings, extent.today, board.generated_at);
  board.sync = sync_plan(settings.collection, store::read_last_sync(store), clock.now_unix());
  return board;
}

}  // namespace belvora::views::board
