#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

/// What this system knows about the Chromium family of browsers.
namespace belvora::platform {

/// Edge before Chrome, the stable channels before Beta and Dev, and Chromium last.
std::optional<std::filesystem::path> installed_browser();

/// Whether `process` is a browser's main process, as opposed to its helpers and to other programs.
bool is_browser(const ProcessInfo& process);

/// The arguments for a browser that a program drives on `profile`, less the way to reach it.
/// Without a display the browser is always headless.
std::vector<std::string> driven_browser_arguments(const std::filesystem::path& profile,
                                                  bool headless);

/// Removes the files by which a browser claims `profile`, as far as that can be done.
void remove_profile_locks(const std::filesystem::path& profile);

}  // namespace belvora::platform
