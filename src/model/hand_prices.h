#pragma once

#include <map>
#include <string>
#include <tuple>

#include "util/cents.h"

namespace belvora::model {

/// The prices set by hand, by the `house`, `date` and `room` of their `ManualPrice`.
using HandPrices = std::map<std::tuple<std::string, std::string, std::string>, Cents>;

}  // namespace belvora::model
