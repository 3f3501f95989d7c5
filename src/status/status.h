#pragma once

#include "config/config.h"
#include "signals/signals.h"
#include "util/clock.h"

namespace belvora::store {
class Store;
}

namespace belvora::status {

/// Works out the application status anew from the store, all but its `settings` and
/// `last_collection`. A store that cannot be read shows in the status itself. Blocks.
void recompute(signals::Signals& signals, store::Store& store, const config::Config& config,
               const util::Clock& clock);

}  // namespace belvora::status
