#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "collect/activity.h"

namespace belvora {
namespace browser {
class Launcher;
}
namespace cloud {
class Platform;
}
namespace config {
class SettingsInEffect;
struct Computer;
struct Config;
}  // namespace config
namespace engine {
class Engine;
}
namespace market {
class Town;
}
namespace pms {
class Transfers;
}
namespace shared {
class SettingsService;
}
namespace signals {
struct Signals;
}
namespace store {
class Store;
}

namespace collect {

struct Timings {
  /// The pause between two batches of later nights is drawn from this range.
  std::chrono::milliseconds shortest_pause = std::chrono::seconds(30);
  std::chrono::milliseconds longest_pause = std::chrono::seconds(60);
  /// How long the booking site may take over a page or a call.
  std::chrono::milliseconds answer = std::chrono::seconds(30);
  /// From the start of the program to the first sync on its own.
  std::chrono::milliseconds first_sync = std::chrono::seconds(30);
  /// The collector loop's longest sleep, and the time between two looks at the kept reads.
  std::chrono::milliseconds tick = std::chrono::seconds(60);
};

/// What collections work with. Start-up builds the one there is, and shuts the runtime down before
/// it destroys this or anything that it refers to.
struct Context {
  const util::Clock& clock;
  const config::Computer& computer;
  store::Store& store;
  const config::SettingsInEffect& settings;
  shared::SettingsService& shared;
  market::Town& town;
  signals::Signals& signals;
  const cloud::Platform& platform;
  browser::Launcher& launcher;
  engine::Engine& engine;
  pms::Transfers& transfers;
  /// `config::Deployment::booking_url`.
  std::string booking_url;
  /// `holidays::calendar_task`, for the end of every run. It may block.
  std::function<void(const config::Config&)> calendar_task;
  Timings timings{};
  ActivityRecord activity{};
};

}  // namespace collect
}  // namespace belvora
