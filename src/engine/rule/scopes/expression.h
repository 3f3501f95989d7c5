#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/rule/scopes/scope.h"
#include "util/result.h"

/// Markets as rules write them: `area`, `(a7 + a8) & km1.5 & s3-4`, `city - k_apartment`.
///
///     list        = expression { "," expression }
///     expression  = conjunction { "+" conjunction }
///     conjunction = primary { ("&" | "-") primary }
///     primary     = "(" expression ")" | word
namespace belvora::engine::rule::scopes {

/// One market of at most 400 characters. An error is one German message.
Result<Scope> parse_expression(std::string_view text);

/// A fallback list, never empty; none when it names no market or one that cannot be read.
std::optional<std::vector<Scope>> parse_list(std::string_view text);

}  // namespace belvora::engine::rule::scopes
