/*
 * Brings stored prices and status in line with changed settings or calendar data, either on the
 * calling thread or as a blocking task.
 */
#include "server/reprice.h"

#include "engine/engine.h"
#include "logging/log.h"
#include "runtime/runtime.h"
#include "status/status.h"
#include "store/queries/snapshots.h"
#include "store/store.h"

namespace belvora::server {

void reprice(const ServerState& state, std::string_view reason) {
  if (const auto latest = state.store.with_reader(store::queries::latest_snapshot_id); !latest) {
    BV_WARN("could not read the latest snapshot", {"error", latest.error()}, {"reason", reason});
  } else if (const auto priced = state.engine.reprice_latest(state.settings); !priced) {
    BV_WARN("re-running the pricing engine failed", {"error", priced.error()}, {"reason", reason});
  }
  // `get_board` keys its cached answer by this counter, so the bump makes the next request build
  // the board anew.
  state.signals.change_revision.bump();
  status::recompute(state.signals, state.store, *state.settings.snapshot(), state.clock);
}

void reprice_in_background(const ServerState& state, std::string_view reason) {
  // The state is copied into the task, but `reason` stays a view whose text must outlive the call.
  state.runtime.spawn_blocking("reprice", [state, reason] { reprice(state, reason); });
}

}  // namespace belvora::server
