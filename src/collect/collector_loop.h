#pragma once

#include "collect/context.h"
#include "runtime/task.h"

namespace belvora::collect {

/// Prices again when a rule or the hour has changed, takes what the reading computer kept, and
/// syncs when the timer is due. Runs until it is cancelled, and then waits for a collection under
/// way to close its browser.
Task<> collector_loop(Context& context);

}  // namespace belvora::collect
