#pragma once

#include <memory>
#include <variant>

#include "browser/launcher.h"
#include "cloud/platform.h"
#include "collect/context.h"
#include "config/computer.h"
#include "engine/engine.h"
#include "holidays/calendar.h"
#include "main/event_loop.h"
#include "main/launch.h"
#include "pms/gastrix/adapter.h"
#include "pms/transfers.h"
#include "server/state.h"
#include "shared/service.h"
#include "store/store.h"
#include "update/updater.h"

namespace belvora::main {

/// Everything that exists once in the process, but for window and tray. Each member is built from
/// those above it; nothing runs until tasks are spawned.
struct Services {
  /// Puts the settings into effect. Throws `std::system_error` when threads cannot be started.
  Services(const Launch& launch, const util::Clock& time, store::Store& database,
           browser::Launcher& browsers, EventLoop& events);
  /// Waits for the tasks, which refer to the members.
  ~Services() { runtime.shutdown(); }

  /// Blocks.
  void recompute_status();

  const util::Clock& clock;
  store::Store& store;
  const config::Computer computer;

  runtime::Runtime runtime;
  signals::Signals signals;
  signals::UiCommands ui_commands;
  /// "Collect now". One request waits while another is served, and more are dropped.
  runtime::Channel<std::monostate> refresh_requests{1};

  market::Town town;
  config::SettingsInEffect settings;
  cloud::Platform platform;
  std::unique_ptr<shared::SettingsService> shared;

  engine::Engine engine;
  holidays::Calendar calendar;
  pms::gastrix::GastrixAdapter hotel_system;
  pms::Transfers transfers;
  collect::Context collect;
  update::Updater updater;
  server::ServerState server;
};

}  // namespace belvora::main
