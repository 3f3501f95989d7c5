#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "platform/process.h"

/// Keeps installed browsers from outliving the program, and ends those that did. A process is only
/// ever ended because its own command line names a profile of this program.
/// Every function blocks, and only logs its failures.
namespace belvora::browser::reaper {

using platform::ProcessId;
using Path = std::filesystem::path;

/// None leaves the pid file as the only guard.
std::optional<platform::Job> arm_job();
void adopt(platform::Job& job, ProcessId pid);

Path pid_file_path(const Path& profile);
void record_pid(const Path& profile, ProcessId pid);
void clear_pid_file(const Path& profile);
/// Ends the browser that the pid file names, if it still runs on `profile`, and removes the file.
void end_recorded_browser(const Path& profile);

/// The main processes of this user's browsers; empty when they cannot be listed.
std::vector<platform::ProcessInfo> list_browsers();
/// Those of `browsers` that run on `profile` or on a folder in it.
std::vector<ProcessId> match_profile(std::span<const platform::ProcessInfo> browsers,
                                     const Path& profile);
std::optional<ProcessId> browser_on_profile(const Path& profile);

/// Ends `pid` with all it started, unless it is no browser on `profile`. True when it did.
bool end_foreign_browser(ProcessId pid, const Path& profile);
/// Ends every browser on `profile` and waits for them to go.
void sweep_profile(const Path& profile, const std::stop_token& stop);
/// Ends the browsers in `folders`, except those on a profile that is `in_use`, and counts them.
std::size_t end_leftovers(std::span<const Path> folders, std::span<const Path> in_use);

}  // namespace belvora::browser::reaper
