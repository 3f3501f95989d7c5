#pragma once

#include <atomic>

#include "signals/busy_flag.h"
#include "signals/revision.h"
#include "signals/shared_status.h"
#include "signals/stop_counter.h"

namespace belvora::signals {

/// What runs, routes and the shell tell each other. Start-up builds one.
struct Signals {
  /// Bumped after every pricing pass, collection, override, settings change and change of status.
  Revision change_revision;
  /// Bumped each time settings are put into effect.
  Revision settings_changed;
  SharedStatus status{change_revision};

  BusyFlag collection_running;
  /// Held by a transfer or a link check.
  BusyFlag transfer_busy;
  /// A transfer is to follow the collection under way.
  std::atomic<bool> transfer_wanted = false;
  /// A new version is being installed, so no work is to begin on its own.
  std::atomic<bool> update_under_way = false;
  StopCounter stop;
};

}  // namespace belvora::signals
