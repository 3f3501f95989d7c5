#pragma once

#include <span>

#include "json/value_fwd.h"

namespace belvora::shared {

enum class Prefer { kOurs, kTheirs };

/// Three-way merge that needs to know nothing of the document. What one side changed is taken, and
/// a change beats a deletion. Where both changed something, objects are merged by key, lists of
/// records by their `id`, `class`, or `date` and `label`, and lists of plain values as sets; any
/// other clash goes to the preferred side.
///
/// `drafts` are the versions through which ours came from the base. One of them may have reached
/// the other side without our knowing; what they have from a draft is no change of theirs.
json::Value merge_documents(const json::Value& base, const json::Value& ours,
                            const json::Value& theirs, Prefer prefer,
                            std::span<const json::Value* const> drafts = {});

}  // namespace belvora::shared
