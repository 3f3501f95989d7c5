#pragma once

#include <string>
#include <string_view>

#include "config/sections.h"
#include "market/town.h"
#include "util/result.h"

namespace belvora::config::strategy {

/// Explains the headers of up to 200 rules to the interface. `body` is JSON of the form
/// {"rules": [{"sql": "…", "stars": 3}]}, and the answer a JSON array with each rule's settings and
/// their German words. An error is the request's fault, and its message says why.
Result<std::string> read_rules(std::string_view body, const MarketConfig& market,
                               const market::Town& town);

}  // namespace belvora::config::strategy
