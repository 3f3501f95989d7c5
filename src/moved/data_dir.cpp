/*
 * Settles which folder holds the program's data and creates it. With BV_DATA_DIR set, that folder
 * is used as it stands and no takeover is tried; otherwise `take_over` gets the former and the
 * present folder and answers with the paths to use. `resolve` makes this choice first and creates
 * folders only afterwards, in whichever root came out of it.
 */
#include "moved/data_dir.h"

#include "moved/takeover.h"
#include "platform/system.h"

namespace belvora::moved {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOwnFolder = "Belvora";

Result<platform::UserFolders> user_folders() {
  return BV_TRY(platform::user_folders(), "could not resolve a per-user data directory");
}

Result<Resolved> locate(const secret::Sealer& sealer, std::chrono::milliseconds retry_pause) {
  if (const auto root = data_dir_override()) return Resolved{.dir = DataDir::at(*root)};
  const platform::UserFolders folders = BV_TRY(user_folders());
  // The former folder lies under the configuration folder, the new one under the data folder.
  // These may be on different file systems, where a plain rename cannot work.
  return take_over(folders.config / "Quillory" / "Quillory" / "data", folders.data / kOwnFolder,
                   sealer, retry_pause);
}

}  // namespace

DataDir DataDir::at(const fs::path& root) {
  return {.root = root,
          .config = root / "config.toml",
          .db = root / "belvora.db",
          .logs = root / "logs",
          .browser = root / "browser",
          .webview = root / "webview"};
}

std::optional<fs::path> data_dir_override() {
  return platform::environment("BV_DATA_DIR");
}

Result<fs::path> deployment_folder() {
  if (const auto root = data_dir_override()) return *root;
  const platform::UserFolders folders = BV_TRY(user_folders());
  return folders.config / kOwnFolder;
}

Result<Resolved> resolve(const secret::Sealer& sealer, std::chrono::milliseconds retry_pause) {
  Resolved resolved = BV_TRY(locate(sealer, retry_pause));
  const DataDir& dir = resolved.dir;
  // Without its root the program cannot run, so this failure is returned, unlike the one for the
  // log folder below.
  BV_TRY(platform::create_private_folder(dir.root), "creating data directory {}",
         dir.root.string());
  // Logging reports a folder that it cannot use.
  std::ignore = platform::create_private_folder(dir.logs);
  return resolved;
}

fs::path webview_folder(const fs::path& base, std::string_view name) {
  return base / fmt::format("{}-webview", name);
}

}  // namespace belvora::moved
