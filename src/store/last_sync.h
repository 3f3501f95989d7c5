#pragma once

#include <optional>

#include "model/last_sync.h"

/// The record of the last sync. Both calls block, and log a failure instead of returning it.
namespace belvora::store {

class Store;

/// None before the first sync, and when the record cannot be read.
std::optional<model::LastSync> read_last_sync(Store& store);
void keep_last_sync(Store& store, const model::LastSync& sync);

}  // namespace belvora::store
