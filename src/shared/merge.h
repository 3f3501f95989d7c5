#pragma once

#include "json/value_fwd.h"

namespace belvora::shared {

enum class Prefer { kOurs, kTheirs };

/// Three-way merge that needs to know nothing of the document. What one side changed is taken, and
/// a change beats a deletion. Where both changed something, objects are merged by key, lists of
/// records by their `id`, `class`, or `date` and `label`, and lists of plain values as sets; any
/// other clash goes to the preferred side.
json::Value merge_documents(const json::Value& base, const json::Value& ours,
                            const json::Value& theirs, Prefer prefer);

}  // namespace belvora::shared
