/*
 * Finds the user's downloads folder from the desktop's own list, and shows a file's folder through
 * xdg-open.
 */
#include "platform/downloads.h"

#include "platform/files.h"
#include "platform/process.h"
#include "platform/system.h"
#include "util/text.h"

namespace belvora::platform {
namespace {

namespace fs = std::filesystem;

/// As the desktop's list of the user's folders has it, with "$HOME" for the home folder.
std::string listed_downloads() {
  constexpr std::string_view kLead = "XDG_DOWNLOAD_DIR=\"";
  // Stands when the list cannot be read or has no such line.
  std::string folder = "$HOME/Downloads";
  const auto folders = user_folders();
  if (!folders) return folder;
  const std::string list = read_file(folders->config / "user-dirs.dirs").value_or("");
  for (std::string_view line : util::split_lines(list)) {
    if (!line.starts_with(kLead)) continue;
    line.remove_prefix(kLead.size());
    // XDG_DOWNLOAD_DIR="$HOME/Files" gives $HOME/Files. A later line overrides an earlier one.
    folder = line.substr(0, line.rfind('"'));
  }
  return folder;
}

}  // namespace

std::optional<fs::path> downloads_folder() {
  const auto home = environment("HOME");
  if (!home) return std::nullopt;
  const fs::path folder = util::replace_all(listed_downloads(), "$HOME", *home);
  std::error_code ignored;
  // A folder that is listed but does not exist counts as none.
  if (!folder.is_absolute() || !fs::is_directory(folder, ignored)) return std::nullopt;
  return folder;
}

Result<> show_in_file_manager(const fs::path& file) {
  const auto opener = find_program("xdg-open");
  if (!opener) return fail("xdg-open is not installed");
  // The folder is passed because xdg-open would open the file itself in its application.
  return start_detached({.program = *opener, .arguments = {file.parent_path().string()}});
}

}  // namespace belvora::platform
