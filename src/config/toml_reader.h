#pragma once

#include <string_view>

#include "json/node.h"
#include "util/result.h"

namespace belvora::config {

/// The root table of a TOML document, for `json::from_node` with `Origin::kToml`. An error names
/// the line and column, and quotes no value.
Result<json::Node> parse_toml(std::string_view text);

/// The value of `key` in `table`; null when there is none.
const json::Node* find_key(const json::Node& table, std::string_view key);

}  // namespace belvora::config
