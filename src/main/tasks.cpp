/*
 * Runs the background work on the services' runtime. The relays carry commands and state changes
 * to the event loop of the window, while the other tasks price, collect and synchronise. Tasks
 * hold references to `Services` and `EventLoop`, so both must outlive them; `run_instance` sees to
 * that.
 */
#include "main/tasks.h"

#include "collect/collector_loop.h"
#include "collect/run.h"
#include "engine/live/live_pricing.h"
#include "logging/log.h"
#include "main/services.h"
#include "shared/exchange.h"
#include "store/queries/snapshots.h"

namespace belvora::main {
namespace {

Task<> relay_ui_commands(signals::UiCommands& commands, EventLoop& events) {
  while (const auto command = co_await commands.receive()) {
    if (!events.post_event(*command)) break;
  }
}

/// Posts what is `current` after each change.
Task<> relay(signals::Revision::Receiver changes, std::function<UiEvent()> current,
             EventLoop& events) {
  // Waits first, so nothing is posted for the state at the start. `current` is called after the
  // wait, so the event carries the state of that moment. A refused post ends the task.
  while (true) {
    co_await changes.changed();
    if (!events.post_event(current())) break;
  }
}

// Not a coroutine itself: the subscription is made at the call, before the task first runs.
// `relay` takes the receiver and the function by value, so its frame keeps them.
Task<> relay_app_status(const signals::Signals& signals, EventLoop& events) {
  return relay(
      signals.change_revision.subscribe(), [&] { return signals.status.current(); }, events);
}

Task<> relay_update_status(const update::Updater& updater, EventLoop& events) {
  return relay(updater.changed().subscribe(), [&] { return updater.status_view(); }, events);
}

/// The rules, or the program, may have changed since the stored prices were made.
void reprice_at_start(Services& services) {
  const Stopwatch stopwatch;
  // Three results are possible: an error, no snapshot yet, which is passed over silently, or an id
  // to re-price. The bump and the new status follow in each case.
  const auto snapshot = services.store.with_reader(store::queries::latest_snapshot_id);
  if (!snapshot) {
    BV_WARN("could not find the newest snapshot", {"error", snapshot.error()});
  } else if (*snapshot) {
    if (const auto priced = services.engine.reprice_latest(services.settings)) {
      BV_INFO("start: re-priced on the current rules", {"snapshot", *snapshot},
              {"ms", stopwatch.elapsed_ms()});
    } else {
      BV_WARN("the re-price at start failed", {"error", priced.error()});
    }
  }
  services.signals.change_revision.bump();
  services.recompute_status();
}

Task<> tray_click_collection(Services& services) {
  // The next request is received only when the current run has ended. A click refused because of a
  // running collection is dropped, not repeated.
  while (co_await services.refresh_requests.receive()) {
    if (!co_await collect::run(services.collect, {.trigger = collect::Trigger::kHand})) {
      BV_INFO("a collection is already running; the tray's click reads nothing more");
    }
  }
}

}  // namespace

void spawn_tasks(Services& services, EventLoop& events) {
  runtime::Runtime& runtime = services.runtime;
  // Blocking work is spawned apart from the coroutines, as it holds its thread instead of
  // suspending. This one gets a stop token; `start-reprice` has none, so a shutdown can only wait
  // for it.
  runtime.spawn_blocking("calendar", [&](const std::stop_token& stop) {
    services.calendar.calendar_task(*services.settings.snapshot(), stop);
  });
  runtime.spawn("ui-commands", relay_ui_commands(services.ui_commands, events));
  runtime.spawn("app-status", relay_app_status(services.signals, events));
  runtime.spawn("settings-sync", shared::sync_loop(*services.shared));
  runtime.spawn("update-status", relay_update_status(services.updater, events));
  runtime.spawn("update-check", services.updater.check_loop());
  runtime.spawn("live-pricing",
                engine::live::live_pricing_loop(services.engine, services.settings));
  runtime.spawn_blocking("start-reprice", [&] { reprice_at_start(services); });
  runtime.spawn("tray-collection", tray_click_collection(services));
  runtime.spawn("collector", collect::collector_loop(services.collect));
}

}  // namespace belvora::main
