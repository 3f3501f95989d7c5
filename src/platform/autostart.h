#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "util/result.h"

/// The user's entries for programs that start at sign-in, each under its product's name.
namespace belvora::platform {

/// The program that the entry starts, without its arguments. None when there is no entry, or the
/// user has switched it off in the desktop's settings.
std::optional<std::filesystem::path> autostart_program(std::string_view product);

/// Creates or replaces the entry.
Result<> write_autostart(std::string_view product, const std::filesystem::path& program);

/// Succeeds also when there is no entry.
Result<> remove_autostart(std::string_view product);

}  // namespace belvora::platform
