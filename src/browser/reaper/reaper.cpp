/*
 * Finds browsers by the profile folder in their command line and ends them with their child
 * processes. A job object ties a running browser to this process, a pid file remembers it for the
 * next run, and the sweeps search the process list for the rest. Before a kill, the pid is matched
 * to a profile in a process list, because a pid alone may by then belong to another program.
 */
#include "browser/reaper/reaper.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "logging/log.h"
#include "platform/browsers.h"
#include "platform/files.h"
#include "util/numbers.h"
#include "util/text.h"

namespace belvora::browser::reaper {
namespace {

constexpr auto kSweepWait = std::chrono::seconds(20);
constexpr auto kSweepPoll = std::chrono::milliseconds(400);

// For the profile "/data/pms-browser", an option value of "/data/pms-browser/ab12" matches, while
// "/data/pms-browser2" does not, because the character after the folder is "2" and not a
// separator.
bool runs_on(const platform::ProcessInfo& browser, const Path& profile) {
  constexpr std::string_view kOption = "--user-data-dir=";
  std::string_view folder = profile.native();
  while (folder.ends_with('/')) folder.remove_suffix(1);
  const auto at = browser.command_line.find(kOption);
  // An empty folder is a prefix of every path and would match foreign browsers. The root "/" also
  // ends up empty here and so matches nothing.
  if (folder.empty() || at == std::string::npos) return false;

  auto named = std::string_view(browser.command_line).substr(at + kOption.size());
  while (named.starts_with('"')) named.remove_prefix(1);
  if (!named.starts_with(folder)) return false;
  named.remove_prefix(folder.size());
  // The folder must end here: at the end of the text, at a sub-folder, at the closing quote or
  // before the next argument.
  return named.empty() || std::string_view("/\" ").contains(named.front());
}

// A kill can fail merely because the process ended first, so the warning is kept for one that
// still runs. Both cases return false, which keeps the callers' counts to real kills.
bool kill_leftover(ProcessId pid) {
  const auto killed = platform::kill_tree(pid);
  if (!killed && platform::is_running(pid)) {
    BV_WARN("could not end a leftover browser", {"error", killed.error()}, {"pid", pid});
  }
  return killed.has_value();
}

}  // namespace

std::optional<platform::Job> arm_job() {
  auto job = platform::Job::create();
  if (!job) {
    BV_WARN("could not create the browser job object; falling back to the pid sweep",
            {"error", job.error()});
    return std::nullopt;
  }
  BV_DEBUG("browser job object armed: the browser cannot outlive this process");
  return *std::move(job);
}

void adopt(platform::Job& job, ProcessId pid) {
  if (const auto adopted = job.adopt(pid); !adopted) {
    BV_WARN("could not adopt the browser into the job object", {"error", adopted.error()},
            {"pid", pid});
  }
}

Path pid_file_path(const Path& profile) {
  return profile / "bv-browser.pid";
}

void record_pid(const Path& profile, ProcessId pid) {
  const Path path = pid_file_path(profile);
  if (const auto written = platform::write_private_file(path, std::to_string(pid)); !written) {
    BV_WARN("could not record the browser pid", {"error", written.error()}, {"path", path});
  }
}

void clear_pid_file(const Path& profile) {
  // A missing file is the normal case, and the error code keeps `remove` from throwing over it.
  std::error_code ignored;
  std::filesystem::remove(pid_file_path(profile), ignored);
}

void end_recorded_browser(const Path& profile) {
  const auto text = platform::read_file(pid_file_path(profile));
  if (!text) return;
  // The record goes before it is examined, so a damaged or stale one is not met again at the next
  // start. A browser that survives the kill below can then be found only by its command line.
  clear_pid_file(profile);
  const auto pid = util::parse_number<ProcessId>(util::trim(*text));
  if (!pid) {
    BV_WARN("browser pid file was unreadable; ignoring it", {"path", pid_file_path(profile)});
  } else if (end_foreign_browser(*pid, profile)) {
    BV_INFO("a browser left over from a previous run was shut down", {"pid", *pid});
  } else {
    BV_DEBUG("no leftover browser to shut down", {"pid", *pid});
  }
}

std::vector<platform::ProcessInfo> list_browsers() {
  auto processes = platform::list_processes();
  if (!processes) {
    BV_DEBUG("could not list the machine's browsers", {"error", processes.error()});
    return {};
  }
  std::erase_if(*processes, std::not_fn(platform::is_browser));
  return *std::move(processes);
}

std::vector<ProcessId> match_profile(std::span<const platform::ProcessInfo> browsers,
                                     const Path& profile) {
  std::vector<ProcessId> matches;
  for (const auto& browser : browsers) {
    if (runs_on(browser, profile)) matches.push_back(browser.id);
  }
  return matches;
}

// When several browsers match, the first in the platform's order is returned.
std::optional<ProcessId> browser_on_profile(const Path& profile) {
  const auto matches = match_profile(list_browsers(), profile);
  return matches.empty() ? std::nullopt : std::optional(matches.front());
}

bool end_foreign_browser(ProcessId pid, const Path& profile) {
  // The list is taken afresh, so a pid that has since passed to another program is not in it and
  // is left alone.
  return std::ranges::count(match_profile(list_browsers(), profile), pid) > 0 && kill_leftover(pid);
}

void sweep_profile(const Path& profile, const std::stop_token& stop) {
  std::size_t killed = 0;
  for (const ProcessId pid : match_profile(list_browsers(), profile)) {
    if (!kill_leftover(pid)) continue;
    BV_INFO("shut down a browser still holding the profile", {"pid", pid}, {"profile", profile});
    ++killed;
  }
  if (killed > 0) {
    BV_WARN("a browser was still holding the profile", {"killed", killed}, {"profile", profile});
  }

  // Waits because the profile may stay in use for a moment after the kill. With a pause of 400 ms,
  // 20 seconds allow about 50 looks. A stop request is noticed between pauses, and a process list
  // that cannot be read counts as no browser and ends the wait.
  const auto deadline = std::chrono::steady_clock::now() + kSweepWait;
  while (!stop.stop_requested() && browser_on_profile(profile)) {
    // Tested after the look in the loop's condition, so a browser that went during the last pause
    // causes no warning.
    if (std::chrono::steady_clock::now() >= deadline) {
      BV_WARN("a browser is still holding the profile after being asked to stop",
              {"profile", profile});
      return;
    }
    std::this_thread::sleep_for(kSweepPoll);
  }
}

std::size_t end_leftovers(std::span<const Path> folders, std::span<const Path> in_use) {
  std::size_t ended = 0;
  for (const auto& browser : list_browsers()) {
    const auto holds = [&](const Path& profile) { return runs_on(browser, profile); };
    // With "pms-browser" in `folders` and "pms-browser/ab12" in `in_use`, the browser on ab12 is
    // spared and those on its sibling folders are ended. The kill stands last so that it happens
    // only when both tests have passed.
    if (std::ranges::any_of(folders, holds) && std::ranges::none_of(in_use, holds) &&
        kill_leftover(browser.id)) {
      ++ended;
    }
  }
  return ended;
}

}  // namespace belvora::browser::reaper
