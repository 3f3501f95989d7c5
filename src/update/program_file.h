#pragma once

#include <filesystem>
#include <string>

#include "update/build.h"
#include "update/release.h"
#include "util/result.h"

/// What an update does on the disk. Every call blocks; errors are texts for the user.
namespace belvora::update {

/// Where the new version is downloaded to.
std::filesystem::path download_path(const std::filesystem::path& program);
/// Where the replaced version lies until the next start.
std::filesystem::path old_path(const std::filesystem::path& program);

/// Fails unless `file` is the one that `manifest` announces and `publisher` signed it.
Result<> verify_signature(const std::filesystem::path& file, const Manifest& manifest,
                          const Publisher& publisher);

/// Puts the verified download in the place of `program` and starts it as the successor of this
/// process. After a failure the old program is in place.
Result<> replace_and_start(const std::filesystem::path& program, const std::string& own_version);

}  // namespace belvora::update
