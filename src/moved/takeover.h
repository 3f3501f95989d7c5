#pragma once

#include <chrono>
#include <filesystem>

#include "moved/data_dir.h"

namespace belvora::moved {

/// Moves the data of the product's former name, Quillory, from `former` to `root`, unless there is
/// none or `root` has data of its own. When it cannot be moved, this run uses it where it is.
Resolved take_over(const std::filesystem::path& former, const std::filesystem::path& root,
                   const secret::Sealer& sealer, std::chrono::milliseconds retry_pause);

}  // namespace belvora::moved
