/*
 * Hands out the kept inputs while snapshot and stamp match, and otherwise gathers new ones.
 */
#include "engine/inputs_cache.h"

namespace belvora::engine {

Result<std::shared_ptr<KeptInputs>> InputsCache::inputs(const config::Config& settings,
                                                        std::int64_t snapshot_id,
                                                        const std::optional<InputStamp>& stamp) {
  auto kept = kept_.get();
  if (kept && kept->inputs.snapshot_id == snapshot_id && kept->inputs.stamp == stamp) return kept;

  auto gathered = BV_TRY(gather_inputs(context_, settings, snapshot_id));
  kept = std::make_shared<KeptInputs>(std::move(gathered));
  // Reached only after a successful gathering, so a failure leaves the old set in place. Callers
  // that still hold the old set keep it alive.
  kept_.set(kept);
  return kept;
}

}  // namespace belvora::engine
