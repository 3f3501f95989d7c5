#pragma once

#include <vector>

#include "pms/category.h"
#include "pms/gastrix/answers.h"

namespace belvora::pms::gastrix {

/// The account's objects with their rooms. The object without an id, which is added when the
/// account lists none, gets every room and category that no other claims.
std::vector<PmsObject> objects_from_raw(const RawObjects& raw);

}  // namespace belvora::pms::gastrix
