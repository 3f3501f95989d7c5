/*
 * Keeps one sync record as JSON text under a single key of the key-value table, read through the
 * store's reader and written under its writer lock.
 */
#include "store/last_sync.h"

#include "json/codec.h"
#include "logging/log.h"
#include "store/queries/kv.h"
#include "store/store.h"

namespace belvora::store {

std::optional<model::LastSync> read_last_sync(Store& store) {
  auto last = store.with_reader([](auto& db) -> Result<std::optional<model::LastSync>> {
    const auto text = BV_TRY(queries::kv_get(db, queries::kLastSyncKey));
    if (!text) return std::nullopt;
    return json::from_text<model::LastSync>(*text);
  });
  if (!last) BV_WARN("the last sync could not be read", {"error", last.error()});
  // A failed read and an absent record both come out as none, so callers cannot tell them apart;
  // only the warning does.
  return last.value_or(std::nullopt);
}

void keep_last_sync(Store& store, const model::LastSync& sync) {
  const auto kept =
      queries::kv_set(*store.lock_writer(), queries::kLastSyncKey, json::to_text(sync));
  if (!kept) BV_WARN("the last sync could not be kept", {"error", kept.error()});
}

}  // namespace belvora::store
