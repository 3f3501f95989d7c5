#pragma once

#include <filesystem>
#include <functional>

#include "util/result.h"

namespace belvora::platform::desktop {

/// Opens a file or folder with the user's program for it, and does not wait. `failed` is called at
/// once, or later by the main loop. Other users can see `path`.
void open_with_default_program(const std::filesystem::path& path,
                               std::function<void(const Error&)> failed);

}  // namespace belvora::platform::desktop
