/*
 * Reads, writes, replaces and locks files, and creates files and folders that only their user can
 * access. Both whole-file writers fill and flush a temporary sibling before it gets the final
 * name, so that no reader finds a half-written file there; they differ in whether an existing file
 * is replaced or kept. The folder is flushed last, to make the new name survive a power failure.
 * System errors travel as errno numbers inside Error.
 */
#include "platform/files.h"

#include <array>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/errors.h"
#include "util/crypto.h"
#include "util/encoding.h"
#include "util/scope_exit.h"

namespace belvora::platform {
namespace {

namespace fs = std::filesystem;

constexpr mode_t kPrivateFile = 0600;
constexpr mode_t kPrivateFolder = 0700;

Result<Handle> open_handle(const fs::path& path, int flags) {
  // The mode matters only when the flags include O_CREAT and the file is new.
  Handle handle(uninterrupted([&] { return open(path.c_str(), flags | O_CLOEXEC, kPrivateFile); }));
  if (!handle) return system_failure();
  return handle;
}

/// Makes a new name last. The name is in place either way, so a failure is nobody's concern.
void flush_name_of(const fs::path& path) {
  // A bare file name has no parent path and lies in the current folder.
  const auto folder = open_handle(path.has_parent_path() ? path.parent_path() : ".", O_RDONLY);
  if (folder) fsync(folder->native());
}

/// Writes `bytes` to a new sibling of `path`, which `publish` is to give its final name.
Result<> through_sibling(const fs::path& path, std::string_view bytes, auto publish) {
  // Being in the same folder puts it on the same file system, which rename and link require. The
  // 12 random hex digits keep concurrent writers apart.
  const fs::path sibling =
      fmt::format("{}.{}.tmp", path.string(), util::to_hex(util::random_bytes(6)));
  // Clears up after a failure, and after a link it drops the spare name. After a rename nothing is
  // left to unlink.
  const util::ScopeExit tidy([&] { unlink(sibling.c_str()); });
  // Flushes the content before publishing, or the name could reach the disk ahead of it.
  BV_TRY(write_private_file(sibling, bytes));
  return publish(sibling);
}

}  // namespace

Handle::~Handle() {
  if (*this) close(native_);
}

Error to_error(std::error_code code) {
  return Error(code.message(), code.value());
}

bool is_not_found(const Error& error) {
  return error.code() == ENOENT;
}

bool is_present(const fs::path& path) {
  // Follows links, so a dangling one counts as absent, as does a path that may not be searched.
  return access(path.c_str(), F_OK) == 0;
}

std::vector<fs::directory_entry> list_folder(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code error;
  // An error turns the iterator into the end. A folder that cannot be read thus looks empty, and
  // one that fails midway gives a shorter list.
  for (fs::directory_iterator entry(folder, error), end; entry != end; entry.increment(error)) {
    entries.push_back(*entry);
  }
  return entries;
}

std::optional<std::chrono::system_clock::time_point> creation_time(const fs::path& path) {
  struct statx facts{};
  if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &facts) != 0) return std::nullopt;
  // Not each file system records a creation time; the mask tells whether it was filled in, and the
  // modification time stands in otherwise.
  const statx_timestamp time = facts.stx_mask & STATX_BTIME ? facts.stx_btime : facts.stx_mtime;
  return std::chrono::system_clock::time_point(std::chrono::seconds(time.tv_sec) +
                                               std::chrono::nanoseconds(time.tv_nsec));
}

Result<> create_private_folder(const fs::path& folder) {
  std::error_code ignored;
  // The path is empty when it is the parent of a bare file name, and then there is nothing to
  // create.
  if (folder.empty() || fs::is_directory(folder, ignored)) return {};
  // A parent that exists as something else is for `mkdir` to report.
  if (folder.has_relative_path() && !is_present(folder.parent_path())) {
    BV_TRY(create_private_folder(folder.parent_path()));
  }
  if (mkdir(folder.c_str(), kPrivateFolder) == 0) return {};
  // Saved because the next check may overwrite errno. Another process may have created the folder
  // since the first check, which is as good.
  const int number = errno;
  if (fs::is_directory(folder, ignored)) return {};
  return system_failure(number);
}

Result<std::string> read_file(const fs::path& path) {
  const Handle file = BV_TRY(open_handle(path, O_RDONLY));
  std::string bytes;
  std::array<char, 16 * 1024> buffer;
  // Reads to the end instead of asking for the size, which is 0 for files in /proc.
  while (true) {
    const ssize_t count =
        uninterrupted([&] { return read(file.native(), buffer.data(), buffer.size()); });
    if (count < 0) return system_failure();
    if (count == 0) return bytes;
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
}

Result<> write_private_file(const fs::path& path, std::string_view bytes) {
  OutputFile file = BV_TRY(OutputFile::create(path));
  BV_TRY(file.write(bytes));
  return file.flush();
}

Result<> replace_file(const fs::path& from, const fs::path& to) {
  // The old file gives way in one step, so a reader gets either the old content or the new.
  if (rename(from.c_str(), to.c_str()) != 0) return system_failure();
  flush_name_of(to);
  return {};
}

Result<> write_atomically(const fs::path& path, std::string_view bytes) {
  return through_sibling(path, bytes,
                         [&](const fs::path& sibling) { return replace_file(sibling, path); });
}

Result<> write_unless_present(const fs::path& path, std::string_view bytes) {
  return through_sibling(path, bytes, [&](const fs::path& sibling) -> Result<> {
    // Unlike rename, link refuses a name that is taken. That counts as success, so the caller does
    // not learn whose content is there.
    if (link(sibling.c_str(), path.c_str()) != 0 && errno != EEXIST) return system_failure();
    flush_name_of(path);
    return {};
  });
}

Result<> flush_folder(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : list_folder(folder)) {
    // Links are not followed, so the walk stays in the tree. FIFOs are left out because opening
    // one could block.
    const fs::file_status status = entry.symlink_status(error);
    // A file goes through the same function: it lists as empty and is just flushed. Contents are
    // flushed before their folder.
    if (fs::is_directory(status) || fs::is_regular_file(status)) BV_TRY(flush_folder(entry));
  }
  const Handle handle = BV_TRY(open_handle(folder, O_RDONLY));
  if (fsync(handle.native()) != 0) return system_failure();
  return {};
}

Result<OutputFile> OutputFile::create(const fs::path& path) {
  // With O_NOFOLLOW a link at `path` is an error; its target is not overwritten.
  Handle handle = BV_TRY(open_handle(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW));
  // A file that existed has kept its mode. File systems without modes refuse this.
  fchmod(handle.native(), kPrivateFile);
  return OutputFile(std::move(handle));
}

Result<OutputFile> OutputFile::append_to(const fs::path& path) {
  return OutputFile(BV_TRY(open_handle(path, O_WRONLY | O_CREAT | O_APPEND)));
}

Result<> OutputFile::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count =
        uninterrupted([&] { return ::write(handle_.native(), bytes.data(), bytes.size()); });
    if (count < 0) return system_failure();
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

Result<> OutputFile::flush() {
  if (fsync(handle_.native()) != 0) return system_failure();
  return {};
}

// The file must exist. No lock in the result means that somebody else holds it, while an error
// means that the attempt failed. The lock belongs to the open file, so the system frees it even
// when the program crashes.
Result<std::optional<FileLock>> FileLock::try_lock(const fs::path& path) {
  Handle handle = BV_TRY(open_handle(path, O_RDONLY));
  if (flock(handle.native(), LOCK_EX | LOCK_NB) == 0) return FileLock(std::move(handle));
  if (errno == EWOULDBLOCK) return std::nullopt;
  return system_failure();
}

}  // namespace belvora::platform
