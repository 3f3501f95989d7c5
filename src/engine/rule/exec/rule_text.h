#pragma once

#include <string>
#include <string_view>

/// What can be told and done with a rule as text, before SQLite sees it.
namespace belvora::engine::rule::exec {

/// The function that `rewrite_first_price` wraps each candidate in: its argument when that is a
/// number above 0, else NULL. It is no part of the rule language.
inline constexpr std::string_view kUsablePrice = "bv_usable_price";

/// `rule` with every call of `first_price` turned into a `coalesce`, which leaves the arguments
/// after the first usable one alone: a market that only they name is neither asked nor read.
std::string rewrite_first_price(std::string_view rule);

/// Whether the rule reads the clock or chance, so that its answer can change on the same data.
bool reads_clock(std::string_view rule);

}  // namespace belvora::engine::rule::exec
