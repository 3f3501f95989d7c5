/*
 * Deletes a folder without making the caller wait for it. The caller's thread only renames the
 * folder to a sibling with a time stamp; a detached thread then removes that sibling and sweeps up
 * others with the same start. The sweep runs even when there was nothing to rename.
 */
#include "moved/discard.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "logging/log.h"
#include "platform/files.h"
#include "platform/thread.h"

namespace belvora::moved {
namespace {

namespace fs = std::filesystem;

/// Gives the folder's new path, unless it is missing or cannot be renamed.
std::optional<fs::path> set_aside(const fs::path& folder, std::string_view leftover_start) {
  if (!platform::is_present(folder)) return std::nullopt;
  // The stamp keeps the names of successive discards apart. A clock set before 1970 counts below
  // zero, which becomes 0.
  const std::chrono::nanoseconds stamp = std::chrono::system_clock::now().time_since_epoch();
  const fs::path aside =
      folder.parent_path() /
      fmt::format("{}{}", leftover_start, std::max<std::int64_t>(stamp.count(), 0));
  std::error_code error;
  fs::rename(folder, aside, error);
  if (!error) return aside;
  BV_DEBUG("could not set the directory aside", {"path", folder},
           {"error", platform::to_error(error)});
  return std::nullopt;
}

void discard_worker(const std::optional<fs::path>& aside, const fs::path& parent,
                    const std::string& leftover_start) {
  platform::name_this_thread("discard");
  std::error_code error;
  if (aside) fs::remove_all(*aside, error);
  if (error) {
    BV_DEBUG("could not remove a discarded directory", {"path", aside},
             {"error", platform::to_error(error)});
  }
  // For `cache`, this finds leftovers such as `cache.old-17`, which an earlier run may not have
  // finished deleting.
  for (const fs::directory_entry& entry : platform::list_folder(parent)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(leftover_start) && util::is_utf8(name)) fs::remove_all(entry, error);
  }
}

}  // namespace

void discard_dir(const fs::path& folder) {
  // A path with a trailing slash, `a/b/`, has an empty file name, and its parent path is `a/b`. A
  // bare root still has no name and is left alone.
  const fs::path named = folder.has_filename() ? folder : folder.parent_path();
  if (!named.has_filename()) return;
  const std::string leftover_start = util::lossy_utf8(named.filename().string()) + ".old-";
  const auto aside = set_aside(named, leftover_start);
  const fs::path parent = named.has_parent_path() ? named.parent_path() : ".";
  try {
    // The thread gets its own copies of the arguments, since it can outlive this call.
    std::thread(discard_worker, aside, parent, leftover_start).detach();
  } catch (const std::system_error&) {
    // No thread is to be had; the next discard of this name finds the leftover.
  }
}

}  // namespace belvora::moved
