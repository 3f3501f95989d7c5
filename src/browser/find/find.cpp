/*
 * Settles which browser program to run. A configured path that names a regular file wins; a wrong
 * one costs only a warning, and the platform's detection decides instead.
 */
#include "browser/find/find.h"

#include "logging/log.h"
#include "platform/browsers.h"
#include "util/text.h"

namespace belvora::browser::find {
namespace {

// Blanks outside the quotes must go first, or they would hide the quotes from the two loops;
// blanks inside the quotes stay.
std::string_view unquote(std::string_view text) {
  text = util::trim(text);
  while (text.starts_with('"')) text.remove_prefix(1);
  while (text.ends_with('"')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<std::filesystem::path> find_browser(const std::optional<std::string>& configured) {
  // An unset option turns into an empty path, which goes on to detection without the warning.
  if (const std::filesystem::path path = unquote(configured.value_or("")); !path.empty()) {
    if (std::error_code ignored; std::filesystem::is_regular_file(path, ignored)) {
      BV_DEBUG("using the configured browser", {"path", path});
      return path;
    }
    BV_WARN("configured browser_path does not exist; falling back to auto-detection",
            {"path", path});
  }
  auto detected = platform::installed_browser();
  if (detected) {
    BV_INFO("browser detected", {"path", *detected});
  } else {
    BV_ERROR("no Chromium-family browser found; set collection.browser_path in config.toml");
  }
  return detected;
}

}  // namespace belvora::browser::find
