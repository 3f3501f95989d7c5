#pragma once

#include <string_view>

namespace belvora::engine::rule {

/// The German manual of the rule language: Markdown with CRLF line ends, joined from the files of
/// `chapters` in the order of their names. It lives as long as the program.
std::string_view rule_manual();

}  // namespace belvora::engine::rule
