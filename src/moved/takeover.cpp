/*
 * Brings the data folder of a former product to its present place, or decides which of the two
 * folders this run uses. `take_over` claims the former folder, looks for data on both sides, moves
 * the folder by rename or by copy, and then settles its contents: database, logs, sealed passwords
 * and autostart entry. If the move fails, the run stays on the former folder and the caller
 * receives the claim, if there is one. Once the folder has moved, trouble with its contents no
 * longer undoes the move.
 */
#include "moved/takeover.h"

#include <thread>

#include "platform/autostart.h"
#include "platform/system.h"
#include "util/scope_exit.h"
#include "util/text.h"

namespace belvora::moved {
namespace {

namespace fs = std::filesystem;
using platform::is_present;

constexpr std::string_view kFormerProduct = "Quillory";
constexpr std::string_view kFormerDatabase = "quillory.db";
constexpr std::string_view kFormerLogStart = "quillory.";
constexpr std::string_view kSealedLineStart = "password_sealed = \"";
constexpr int kRenameTries = 10;

Result<> checked(std::error_code error) {
  if (error) return fail(platform::to_error(error));
  return {};
}

/// The paths under `folder`, with the former database for as long as there is no other.
DataDir as_found(const fs::path& folder) {
  DataDir dir = DataDir::at(folder);
  // A run thus finds its database both in a folder that has not moved yet and in one where
  // renaming the file failed.
  if (!is_present(dir.db) && is_present(folder / kFormerDatabase))
    dir.db = folder / kFormerDatabase;
  return dir;
}

// Only a configuration or a database counts. A folder with nothing but logs or browser profiles is
// treated as having no data.
bool holds_data(const DataDir& dir) {
  return is_present(dir.config) || is_present(dir.db);
}

/// `root` appears only once the copy is whole, so no later start can adopt half of it.
Result<> copy_tree(const fs::path& former, const fs::path& root) {
  // The copy is built beside `root`, so that the last step is a rename between neighbours and not
  // another copy. A leftover from an interrupted attempt is cleared first.
  const fs::path sibling = root.string() + ".moving";
  std::error_code error;
  fs::remove_all(sibling, error);
  BV_TRY(checked(error));
  const util::ScopeExit tidy([&] { fs::remove_all(sibling, error); });
  fs::copy(former, sibling, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  BV_TRY(checked(error));
  // The contents must reach the disk before the rename, or a power cut could leave `root` in place
  // with incomplete files.
  BV_TRY(platform::flush_folder(sibling));
  return platform::replace_file(sibling, root);
}

Result<> move_folder(const fs::path& former, const fs::path& root,
                     std::chrono::milliseconds retry_pause) {
  std::error_code error;
  if (fs::is_directory(root, error)) {
    // This removes only an empty folder. A `root` that holds, say, old logs makes it fail, and so
    // the former folder stays in use.
    fs::remove(root, error);
    BV_TRY(checked(error));
  }
  BV_TRY(platform::create_private_folder(root.parent_path()));

  for (int tries = 1;; ++tries) {
    fs::rename(former, root, error);
    // Trying again cannot help across file systems, so this error goes straight to the copy.
    if (error == std::errc::cross_device_link) break;
    // Success and the tenth failure both end here. Other errors may pass, so with a pause of 500
    // ms the nine waits add up to 4.5 seconds.
    if (!error || tries == kRenameTries) return checked(error);
    std::this_thread::sleep_for(retry_pause);
  }
  BV_TRY(copy_tree(former, root));
  // The copy counts from here on, even if some of the original cannot be removed.
  fs::remove_all(former, error);
  return {};
}

/// A database and its companions change their names together or not at all, and replace nothing.
void rename_database(const DataDir& dir) {
  const fs::path former = dir.root / kFormerDatabase;
  // The companions are touched only after the database itself has its new name.
  if (is_present(dir.db) || !platform::replace_file(former, dir.db)) return;
  // SQLite looks for its write-ahead log under the database's name with this ending. Changes still
  // in the log would be missed if it kept the former name.
  for (const char* companion : {"-wal", "-shm"}) {
    std::ignore = platform::replace_file(former.string() + companion, dir.db.string() + companion);
  }
}

void rename_logs(const fs::path& logs) {
  for (const fs::directory_entry& entry : platform::list_folder(logs)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(kFormerLogStart)) continue;
    // `quillory.1.log` becomes `belvora.1.log`; a log that already has that name is kept, and the
    // former one stays beside it.
    const fs::path renamed = logs / ("belvora." + name.substr(kFormerLogStart.size()));
    if (!is_present(renamed)) std::ignore = platform::replace_file(entry, renamed);
  }
}

/// None unless `line` holds a password sealed with the former label.
std::optional<std::string> reseal_line(std::string_view line, const secret::Sealer& sealer) {
  std::string_view sealed = util::trim(line);
  if (!sealed.starts_with(kSealedLineStart)) return std::nullopt;
  sealed.remove_prefix(kSealedLineStart.size());
  if (!sealed.contains('"')) return std::nullopt;
  sealed = sealed.substr(0, sealed.find('"'));
  const auto again = sealer.reseal_former(sealed);
  // Replacing within the whole line keeps its indentation and whatever follows the closing quote.
  return again ? std::optional(util::replace_all(line, sealed, *again)) : std::nullopt;
}

/// Gives the number of passwords that the file now holds sealed again.
int reseal_passwords(const fs::path& config, const secret::Sealer& sealer) {
  const auto text = platform::read_file(config);
  if (!text || !util::is_utf8(*text)) return 0;
  int count = 0;
  std::vector<std::string> lines;
  for (const std::string_view line : util::split_lines(*text)) {
    const auto resealed = reseal_line(line, sealer);
    if (resealed) ++count;
    lines.push_back(resealed.value_or(std::string(line)));
  }
  // With nothing sealed again, the file is not rewritten.
  if (count == 0) return 0;
  // An empty last element makes the joined text end in a line break, as it did before: `a`, `b`
  // and an empty line give two lines, each with its end.
  if (text->ends_with('\n')) lines.emplace_back();
  // A failed write counts as 0, because the file then still holds the former values.
  return platform::write_atomically(config, util::join(lines, "\n")) ? count : 0;
}

void remove_empty_parents(const fs::path& former) {
  std::error_code error;
  fs::path folder = former.parent_path();
  // Climbs from `Quillory/Quillory/data` through both folders of that name. It stops at the first
  // that is not empty, since `fs::remove` refuses it, and at a symbolic link, which would itself
  // be deleted.
  while (folder.filename() == kFormerProduct && !fs::is_symlink(folder, error) &&
         fs::remove(folder, error)) {
    folder = folder.parent_path();
  }
}

Result<> move_autostart() {
  // This has to be asked before the removal. An entry that the user switched off reads as none, so
  // it is removed and not replaced.
  const bool was_on = platform::autostart_program(kFormerProduct).has_value();
  BV_TRY(platform::remove_autostart(kFormerProduct), "removing the old autostart entry");
  if (!was_on) return {};
  const fs::path program =
      BV_TRY(platform::own_program(), "locating this executable for autostart");
  BV_TRY(platform::write_autostart("Belvora", program), "writing the autostart entry");
  return {};
}

/// Brings the moved folder to the present names. Gives the note.
std::string settle_in(const fs::path& former, const DataDir& dir, const secret::Sealer& sealer) {
  std::error_code ignored;
  // A renamed folder keeps its old permissions, so access is narrowed to the owner here.
  fs::permissions(dir.root, fs::perms::owner_all, ignored);
  rename_database(dir);
  rename_logs(dir.logs);
  const int resealed = reseal_passwords(dir.config, sealer);
  remove_empty_parents(former);
  if (const auto moved = move_autostart(); !moved) {
    return fmt::format("the autostart entry could not be taken over: {}", moved.error().chain());
  }
  return fmt::format("the data folder moved from {} to {}; {} password(s) sealed again",
                     former.string(), dir.root.string(), resealed);
}

}  // namespace

Resolved take_over(const fs::path& former, const fs::path& root, const secret::Sealer& sealer,
                   std::chrono::milliseconds retry_pause) {
  // Linux would move a folder that is in use, so whoever moves or uses this one claims it first.
  auto claim = platform::FileLock::try_lock(former);
  if (!holds_data(as_found(former))) return {.dir = as_found(root)};
  if (holds_data(as_found(root))) {
    return {.dir = as_found(root),
            .note = fmt::format("{} and {} both hold data; {} is used, the other left as it is",
                                former.string(), root.string(), root.string())};
  }

  // Only a lock that somebody else holds counts as in use. If the attempt to lock failed with an
  // error, the move is still tried.
  const bool in_use = claim && !claim->has_value();
  const Result<> moved =
      in_use ? Result<>(fail("it is in use")) : move_folder(former, root, retry_pause);
  if (!moved) {
    return {.dir = as_found(former),
            .note = fmt::format("the data folder could not be moved yet ({}); {} is used this time",
                                moved.error().chain(), former.string()),
            .hold = std::move(claim).value_or(std::nullopt)};
  }
  // `DataDir::at` gives the database's present name, which is the target of the rename. `as_found`
  // would give the former name here, and `rename_database` would see it present and do nothing.
  std::string note = settle_in(former, DataDir::at(root), sealer);
  return {.dir = as_found(root), .note = std::move(note)};
}

}  // namespace belvora::moved
