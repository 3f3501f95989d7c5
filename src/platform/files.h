#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/handle.h"
#include "util/result.h"

/// An error here is the system's own text and number; the caller adds what it was doing.
namespace belvora::platform {

Error to_error(std::error_code code);
/// Whether `error` says that there is no such file.
bool is_not_found(const Error& error);

/// False also for what cannot be examined.
bool is_present(const std::filesystem::path& path);
/// The entries of `folder`, as far as they can be read.
std::vector<std::filesystem::directory_entry> list_folder(const std::filesystem::path& folder);
/// The time of the last change where the file system keeps no better one.
std::optional<std::chrono::system_clock::time_point> creation_time(
    const std::filesystem::path& path);

/// Creates `folder` with its missing parents; a new `folder` is closed to other users.
Result<> create_private_folder(const std::filesystem::path& folder);

Result<std::string> read_file(const std::filesystem::path& path);

/// Creates or empties a file that only this user can read, and returns once `bytes` are on the
/// disk.
Result<> write_private_file(const std::filesystem::path& path, std::string_view bytes);
/// Renames `from` over `to` in one step that survives a power cut.
Result<> replace_file(const std::filesystem::path& from, const std::filesystem::path& to);
/// `write_private_file` through a temporary sibling: `path` holds the old bytes or all the new
/// ones.
Result<> write_atomically(const std::filesystem::path& path, std::string_view bytes);
/// The same, unless `path` exists: of several that try at once, one wins and all succeed.
Result<> write_unless_present(const std::filesystem::path& path, std::string_view bytes);

/// Returns once everything below `folder` is on the disk.
Result<> flush_folder(const std::filesystem::path& folder);

/// A file that is written piece by piece, unbuffered, and that only this user can read.
class OutputFile {
 public:
  /// Empties a file that exists.
  static Result<OutputFile> create(const std::filesystem::path& path);
  /// Creates a file that does not exist.
  static Result<OutputFile> append_to(const std::filesystem::path& path);

  Result<> write(std::string_view bytes);
  /// Returns once what was written is on the disk.
  Result<> flush();

 private:
  explicit OutputFile(Handle handle) : handle_(std::move(handle)) {}

  Handle handle_;
};

/// An exclusive claim on a file or folder, which ends with this object or with the process.
class FileLock {
 public:
  /// `path` must exist. None while another holds the claim, in this process or any other.
  static Result<std::optional<FileLock>> try_lock(const std::filesystem::path& path);

 private:
  explicit FileLock(Handle handle) : handle_(std::move(handle)) {}

  Handle handle_;
};

}  // namespace belvora::platform
