#pragma once

#include <chrono>

namespace belvora {
namespace collect {
struct Context;
}
namespace config {
class SettingsInEffect;
struct Computer;
}  // namespace config
namespace engine {
class Engine;
}
namespace holidays {
struct Calendar;
}
namespace market {
class Town;
}
namespace moved {
struct DataDir;
}
namespace pms {
class Transfers;
}
namespace runtime {
class Runtime;
}
namespace secret {
class Sealer;
}
namespace shared {
class SettingsService;
}
namespace signals {
struct Signals;
class UiCommands;
}  // namespace signals
namespace store {
class Store;
}
namespace update {
class Updater;
}
namespace util {
class Clock;
}

namespace server {

/// What the routes work with. Start-up builds all of it, and shuts the runtime down before it
/// destroys any. Cheap to copy: a task that outlives its request takes a copy.
struct ServerState {
  runtime::Runtime& runtime;
  const util::Clock& clock;
  const moved::DataDir& data_dir;
  const config::Computer& computer;
  const secret::Sealer& sealer;
  store::Store& store;
  const config::SettingsInEffect& settings;
  shared::SettingsService& shared;
  market::Town& town;
  signals::Signals& signals;
  signals::UiCommands& ui_commands;
  engine::Engine& engine;
  const holidays::Calendar& calendar;
  collect::Context& collect;
  pms::Transfers& transfers;
  update::Updater& updater;
  /// How long a request for chosen nights waits for their reading.
  std::chrono::milliseconds collect_now_patience = std::chrono::seconds(90);
};

}  // namespace server
}  // namespace belvora
