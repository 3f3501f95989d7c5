#pragma once

#include <filesystem>
#include <optional>

#include "util/result.h"

/// Handing a file to the user.
namespace belvora::platform {

/// None when the user has no such folder.
std::optional<std::filesystem::path> downloads_folder();

/// Opens the folder of `file`, an absolute path, in the user's file manager, and does not wait.
Result<> show_in_file_manager(const std::filesystem::path& file);

}  // namespace belvora::platform
