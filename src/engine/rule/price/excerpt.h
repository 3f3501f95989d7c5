#pragma once

#include <string>
#include <string_view>

#include "engine/rule/inputs.h"
#include "sqlite/connection.h"

namespace belvora::engine::rule::price {

/// The manual's appendix for one house: samples of what its rule reads at this moment, and the
/// rule. `db` is a situation with all its tables.
std::string data_excerpt(const SituationInputs& inputs, sqlite::Connection& db);

/// The rows of a query as a Markdown table, or else one line that says why they cannot be read.
std::string markdown_table(sqlite::Connection& db, std::string_view query);

}  // namespace belvora::engine::rule::price
