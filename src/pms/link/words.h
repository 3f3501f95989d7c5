#pragma once

#include <string>
#include <string_view>
#include <vector>

/// Names as people spell them differently in two programs, made comparable.
namespace belvora::pms::link {

/// In lower case, with umlauts written out and accents dropped.
std::string fold(std::string_view text);

/// `fold`, with only its ASCII letters and digits.
std::string compact(std::string_view text);

/// The runs of ASCII letters and digits in `fold` of the text.
std::vector<std::string> folded_words(std::string_view text);

/// The words of a name that tell it from others, and last the whole name run together, each
/// without a trailing number: "Gästehaus Sonnhof 2" gives gaestehaus, sonnhof, gaestehaussonnhof.
std::vector<std::string> tokens(std::string_view text);

}  // namespace belvora::pms::link
