/*
 * Runs two endless tasks that wake when the settings change, each with its own receiver and its
 * own copy of the state. One prices again on every wake, and the other compares the market
 * settings with those it saw last and acts on another town or region.
 */
#include "server/settings_watch.h"

#include "collect/town_areas.h"
#include "config/settings_in_effect.h"
#include "holidays/calendar.h"
#include "runtime/runtime.h"
#include "server/reprice.h"
#include "server/wrappers.h"
#include "signals/signals.h"
#include "store/queries/retention.h"
#include "store/store.h"

namespace belvora::server {
namespace {

using Changes = signals::Revision::Receiver;

Task<> reprice_on_settings(ServerState state, Changes changes) {
  while (true) {
    co_await changes.changed();
    reprice_in_background(state, "settings");
  }
}

Result<> forget_town_market(const ServerState& state) {
  BV_TRY(state.store.with_writer(store::queries::clear_market));
  // Runs after the clearing, since it works from the store and would otherwise meet the last
  // town's market. If the clearing fails, it is skipped.
  collect::load_town_areas(state.store, state.town);
  return {};
}

Task<> town_change_task(ServerState state, Changes changes, config::MarketConfig seen) {
  while (true) {
    co_await changes.changed();
    const auto config = state.settings.snapshot();
    const config::MarketConfig& market = config->market;
    // Compared by `dest_id`, so a city that is merely written differently has not moved.
    const bool town_moved = market.city.dest_id != seen.city.dest_id;
    const bool region_changed = market.region != seen.region;
    // Taken over before the work, so the next change is compared with the settings handled here. A
    // town that was changed and changed back before this task woke causes nothing.
    seen = market;

    if (town_moved) {
      // The wrapper logs a failure, and there is nobody else to tell.
      std::ignore = co_await read_wrapper("forgetting the last town's market",
                                          [&] { return forget_town_market(state); });
      reprice_in_background(state, "town change");
    }
    if (region_changed) {
      // State and settings are captured by copy, because the loop goes on without waiting for this
      // work.
      state.runtime.spawn_blocking("calendar", [state, config](const std::stop_token& stop) {
        state.calendar.refresh_calendar(config->market.city,
                                        holidays::resolve_configured_region(*config), stop);
        runtime::throw_if_stopped(stop);
        // Prices again because the pricing of the other task may have run before the calendar was
        // refreshed. The check above keeps a shutdown from starting it.
        reprice(state, "region change");
      });
    }
  }
}

}  // namespace

void watch_settings(const ServerState& state) {
  const signals::Revision& changed = state.signals.settings_changed;
  state.runtime.spawn("reprice-on-settings", reprice_on_settings(state, changed.subscribe()));
  state.runtime.spawn("town-change", town_change_task(state, changed.subscribe(),
                                                      state.settings.snapshot()->market));
}

}  // namespace belvora::server
