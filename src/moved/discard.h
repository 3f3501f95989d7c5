#pragma once

#include <filesystem>

namespace belvora::moved {

/// Frees the name of `folder` by one rename, and deletes it in the background together with what
/// earlier discards of that name left. A folder that cannot be renamed stays. Any thread may call
/// it.
void discard_dir(const std::filesystem::path& folder);

}  // namespace belvora::moved
