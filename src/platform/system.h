#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "util/result.h"

/// What the system tells about this user, this computer and this program.
namespace belvora::platform {

/// The variable's raw value; none when it is not set.
std::optional<std::string> environment(const char* name);

/// Where the user's programs keep their files, each in a sub-folder of its own. They need not
/// exist.
struct UserFolders {
  std::filesystem::path data;
  std::filesystem::path config;
};
Result<UserFolders> user_folders();

/// The running program's file. Ask before an update replaces it.
Result<std::filesystem::path> own_program();

/// This computer's name for people: COMPUTERNAME, else HOSTNAME, else the host name, else
/// "Computer".
std::string computer_name();

/// A text that stays the same for the installation on `data_folder` and tells it from every other.
/// It does not disclose what it is made of.
std::optional<std::string> machine_identity(const std::filesystem::path& data_folder);

/// Whether the program runs with the administrator's rights.
bool is_root();

/// Whether there is a desktop to show a window on.
bool has_display();

}  // namespace belvora::platform
