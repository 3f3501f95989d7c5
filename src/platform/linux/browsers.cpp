/*
 * Picks a Chromium-based browser from the PATH, tells its main process from its helpers, and
 * prepares the arguments and the profile folder for a run.
 */
#include "platform/browsers.h"

#include <algorithm>
#include <array>

#include "platform/system.h"

namespace belvora::platform {

std::optional<std::filesystem::path> installed_browser() {
  // The order is the preference: stable Edge and Chrome, then their preview builds, then Chromium.
  for (const char* name :
       {"microsoft-edge", "microsoft-edge-stable", "google-chrome", "google-chrome-stable",
        "microsoft-edge-beta", "microsoft-edge-dev", "google-chrome-beta", "google-chrome-unstable",
        "chromium", "chromium-browser"}) {
    if (auto program = find_program(name)) return program;
  }
  return std::nullopt;
}

bool is_browser(const ProcessInfo& process) {
  // The kernel keeps 15 characters of a name.
  constexpr std::array kNames{"msedge", "chrome", "chromium", "chromium-browse"};
  // Renderers and other helpers share the browser's name but carry a --type argument.
  return std::ranges::find(kNames, process.name) != kNames.end() &&
         !process.command_line.contains(" --type=");
}

std::vector<std::string> driven_browser_arguments(const std::filesystem::path& profile,
                                                  bool headless) {
  std::vector<std::string> arguments{
      "--user-data-dir=" + profile.string(), "--no-first-run", "--no-default-browser-check",
      "--disable-background-networking", "--disable-component-update"};
  // A window could not open without a display, so the caller's wish for one is overruled.
  if (headless || !has_display()) arguments.emplace_back("--headless=new");
  // Chromium refuses to run its sandbox as root.
  if (is_root()) arguments.emplace_back("--no-sandbox");
  return arguments;
}

// Only for a profile that no running browser uses, since these entries keep a second browser out
// of it.
void remove_profile_locks(const std::filesystem::path& profile) {
  for (const char* name : {"SingletonLock", "SingletonCookie", "SingletonSocket"}) {
    std::error_code ignored;
    std::filesystem::remove_all(profile / name, ignored);
  }
}

}  // namespace belvora::platform
