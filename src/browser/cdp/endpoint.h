#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/process.h"

/// The two ways in which a browser publishes the address of its DevTools endpoint.
namespace belvora::browser::cdp {

std::filesystem::path active_port_path(const std::filesystem::path& profile);

/// From the text of that file: the port on one line and the path on the next.
std::optional<std::string> endpoint_from_active_port(std::string_view text);

/// What the file in `profile` says. Blocks.
std::optional<std::string> published_endpoint(const std::filesystem::path& profile);

/// From a line of the browser's standard error.
std::optional<std::string> announced_endpoint(std::string_view line);

/// Logs the browser's standard error to its end, so that it never fills, and reports the first
/// endpoint announced there. Blocks.
void read_stderr_endpoint(platform::Channel& errors, const std::function<void(std::string)>& found,
                          const std::stop_token& stop);

}  // namespace belvora::browser::cdp
