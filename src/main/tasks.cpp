#include "main/tasks.h"

#include "logging/log.h"
#include "main/services.h"
#include "shared/exchange.h"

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
  while (true) {
    co_await changes.changed();
    if (!events.post_event(current())) break;
  }
}

Task<> relay_app_status(const signals::Signals& signals, EventLoop& events) {
  return relay(
      signals.change_revision.subscribe(), [&] { return signals.status.current(); }, events);
}

Task<> relay_update_status(const update::Updater& updater, EventLoop& events) {
  return relay(updater.changed().subscribe(), [&] { return updater.status_view(); }, events);
}

}  // namespace

void spawn_tasks(Services& services, EventLoop& events) {
  runtime::Runtime& runtime = services.runtime;
  runtime.spawn_blocking("calendar", [&](const std::stop_token& stop) {
    services.calendar.calendar_task(*services.settings.snapshot(), stop);
  });
  runtime.spawn("ui-commands", relay_ui_commands(services.ui_commands, events));
  runtime.spawn("app-status", relay_app_status(services.signals, events));
  runtime.spawn("settings-sync", shared::sync_loop(*services.shared));
  runtime.spawn("update-status", relay_update_status(services.updater, events));
  runtime.spawn("update-check", services.updater.check_loop());
}

}  // namespace belvora::main
