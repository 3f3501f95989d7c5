#pragma once

#include <nlohmann/json_fwd.hpp>

namespace belvora::json {

/// Untyped JSON; objects keep their keys in byte order. Its operations are in json/value.h.
using Value = nlohmann::json;

}  // namespace belvora::json
