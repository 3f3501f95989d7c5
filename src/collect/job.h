#pragma once

#include <memory>
#include <string_view>

#include "collect/context.h"
#include "config/config.h"
#include "signals/stop_counter.h"
#include "site/reader.h"

namespace belvora::collect {

inline constexpr std::string_view kStoppedText = "Das Lesen wurde gestoppt.";

/// What the steps of one collection share. Whoever makes it holds the collection-running flag, and
/// closes `site` in the end.
struct Job {
  /// With the settings now in effect.
  Job(Context& surroundings, signals::StopMark mark);

  /// Settles the snapshots that an earlier process left running.
  Task<> settle_orphans() const;
  /// Fetches the town's areas when none are stored, and loads them.
  Task<Result<>> learn_areas();

  Context& context;
  std::shared_ptr<const config::Config> settings;
  Date today;
  signals::StopMark stop;
  site::Destination destination;
  site::Reader site;
};

}  // namespace belvora::collect
