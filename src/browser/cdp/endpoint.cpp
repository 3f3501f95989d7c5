/*
 * Finds the WebSocket address at which a started browser takes DevTools connections. There are two
 * sources: the port file in the browser's profile, and the line it prints on its error output.
 * Both give nothing, not an error, when the text does not hold a usable address.
 */
#include "browser/cdp/endpoint.h"

#include "logging/log.h"
#include "platform/files.h"
#include "util/numbers.h"
#include "util/text.h"

namespace belvora::browser::cdp {

std::filesystem::path active_port_path(const std::filesystem::path& profile) {
  return profile / "DevToolsActivePort";
}

std::optional<std::string> endpoint_from_active_port(std::string_view text) {
  const auto lines = util::split_lines(text);
  if (lines.size() < 2) return std::nullopt;
  const auto port = util::parse_number<std::uint16_t>(util::trim(lines[0])).value_or(0);
  const auto path = util::trim(lines[1]);
  if (port == 0 || path.empty()) return std::nullopt;
  return fmt::format("ws://127.0.0.1:{}{}{}", port, path.starts_with('/') ? "" : "/", path);
}

std::optional<std::string> published_endpoint(const std::filesystem::path& profile) {
  return endpoint_from_active_port(platform::read_file(active_port_path(profile)).value_or(""));
}

std::optional<std::string> announced_endpoint(std::string_view line) {
  constexpr std::string_view kPhrase = "DevTools listening on ";
  const auto at = line.find(kPhrase);
  if (at == line.npos) return std::nullopt;
  line.remove_prefix(at + kPhrase.size());
  // Cuts at a second announcement, in case two have run together on one line.
  const auto url = util::trim(line.substr(0, line.find(kPhrase)));
  if (!url.starts_with("ws://") && !url.starts_with("wss://")) return std::nullopt;
  return std::string(url);
}

void read_stderr_endpoint(platform::Channel& errors, const std::function<void(std::string)>& found,
                          const std::stop_token& stop) {
  bool announced = false;
  std::string unread;
  for (;;) {
    const auto bytes = errors.read(stop);
    if (!bytes) BV_DEBUG("browser stderr read ended", {"error", bytes.error()});
    if (!bytes || bytes->empty()) return;

    unread += *bytes;
    // Only lines with their newline are looked at, since a read may end in the middle of an
    // address. Without any newline `rfind` gives `npos`, which wraps to 0, and everything waits
    // for the next read.
    const std::size_t whole_lines = unread.rfind('\n') + 1;
    for (const auto line : util::split_lines(std::string_view(unread).substr(0, whole_lines))) {
      BV_LOG(kTrace, "belvora::browser", util::lossy_utf8(line));
      // `found` is called for the first address only, but reading goes on so that later lines
      // still reach the log.
      if (auto endpoint = announced_endpoint(line); endpoint && !std::exchange(announced, true)) {
        found(*std::move(endpoint));
      }
    }
    // The lines are views into `unread`, so it is cut only after the loop.
    unread.erase(0, whole_lines);
  }
}

}  // namespace belvora::browser::cdp
