#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace belvora::browser::find {

/// The configured program, which may stand in blanks and quotes, when it is a file; else an
/// installed Edge, Chrome or Chromium; else none. Blocks.
std::optional<std::filesystem::path> find_browser(const std::optional<std::string>& configured);

}  // namespace belvora::browser::find
