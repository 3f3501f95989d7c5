/*
 * Opens the database even after damage and checks it in the background. The two halves meet only
 * through a marker file: run_db_check writes it on damage, and open_with_recovery at the next
 * start takes it as a reason for an integrity check. If opening then fails because of the file
 * itself, start_clean moves the database and its companions aside and opens a new one. Errors from
 * outside the file, as sorted by is_damage, neither leave a marker nor move anything.
 */
#include "store/damage.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <system_error>

#include <sqlite3.h>

#include "logging/log.h"
#include "platform/files.h"
#include "runtime/thread.h"

namespace belvora::store {
namespace {

namespace fs = std::filesystem;
using platform::is_present;

/// The database and its two companions.
constexpr std::array<std::string_view, 3> kSuffixes = {"", "-wal", "-shm"};

void remove_marker(const fs::path& database) {
  // One that stays only costs the next start a check.
  std::error_code ignored;
  fs::remove(damage_marker_path(database), ignored);
}

fs::path free_quarantine_path(const fs::path& database, UtcTime now) {
  std::string stamp = util::rfc3339(now);
  // Windows does not allow colons in file names.
  std::erase_if(stamp, [](char c) { return c == '-' || c == ':'; });
  const fs::path stamped = path_with_suffix(database, ".corrupt-" + stamp);
  fs::path path = stamped;
  // This captures path by reference, so each round of the loop tests the new candidate. All three
  // names must be free, or an old log could end up beside a database it does not belong to.
  const auto is_taken = [&](std::string_view suffix) {
    return is_present(path_with_suffix(path, suffix));
  };
  for (int n = 1; std::ranges::any_of(kSuffixes, is_taken); ++n) {
    // Each candidate is built from stamped, not from the last one, so the names end in "-1", then
    // "-2", and not "-1-2".
    path = path_with_suffix(stamped, fmt::format("-{}", n));
  }
  return path;
}

/// Whether the file was kept.
Result<bool> move_or_delete(const fs::path& from, const fs::path& to) {
  std::error_code error;
  fs::rename(from, to, error);
  if (!error) return true;
  BV_ERROR("could not rename damaged database file; deleting it",
           {"error", platform::to_error(error)}, {"file", from});
  // On success this also clears the error left by the rename, so the test below sees only the
  // outcome of the removal.
  fs::remove(from, error);
  if (error)
    return fail(platform::to_error(error).context(fmt::format("removing {}", from.string())));
  return false;
}

/// Gives the database's new path.
Result<fs::path> quarantine(const fs::path& database, UtcTime now) {
  const fs::path target = free_quarantine_path(database, now);
  bool database_kept = false;
  for (const std::string_view suffix : kSuffixes) {
    const fs::path file = path_with_suffix(database, suffix);
    if (!is_present(file)) continue;
    // The suffix goes after the stamped name because SQLite looks for a log under the database's
    // full name plus "-wal". A moved database thus still finds its log.
    const bool kept = BV_TRY(move_or_delete(file, path_with_suffix(target, suffix)));
    if (suffix.empty()) database_kept = kept;
  }
  // A database that had to be deleted also ends here, although its old path is now free.
  if (!database_kept) return fail("nothing to quarantine at {}", database.string());
  return target;
}

Result<std::unique_ptr<Store>> start_clean(const fs::path& database, UtcTime now) {
  if (const auto moved = quarantine(database, now)) {
    BV_ERROR("previous database preserved for manual recovery", {"quarantined", *moved});
    remove_marker(database);
  } else {
    // The marker stays in this case, so if a database is there at the next start, it gets an
    // integrity check. Opening is tried either way.
    BV_ERROR("could not preserve the damaged database", {"error", moved.error()});
  }
  return BV_TRY(Store::open(database),
                "opening a fresh database after quarantining the damaged one");
}

Result<> check_file(const fs::path& database, const std::stop_token& stop) {
  auto db = BV_TRY(open_reader(database));
  // Declared after db, the callback is destroyed before it, so a late stop cannot interrupt a
  // connection that is already closed.
  const std::stop_callback interrupt(stop, [&] { sqlite3_interrupt(db.raw()); });
  // An interrupt reaches only a statement that is already running.
  if (stop.stop_requested()) return fail(Error("interrupted", SQLITE_INTERRUPT));
  return check_integrity(db);
}

/// False when stopped first.
bool sleep_for(std::chrono::milliseconds delay, const std::stop_token& stop) {
  std::mutex mutex;
  std::unique_lock lock(mutex);
  // Nothing notifies this condition and its predicate is never true, so the wait ends by timeout
  // or by a stop request. The mutex is there only because the wait needs a lock.
  std::condition_variable_any().wait_for(lock, stop, delay, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace

bool is_damage(const Error& error) {
  // Any code not listed counts as damage, SQLITE_CORRUPT and SQLITE_NOTADB among them. The codes
  // must be primary ones: the extended SQLITE_IOERR_READ, 266, would not match SQLITE_IOERR, 10,
  // and would pass for damage.
  constexpr std::array kPassing = {SQLITE_PERM,  SQLITE_BUSY,     SQLITE_LOCKED,
                                   SQLITE_NOMEM, SQLITE_READONLY, SQLITE_INTERRUPT,
                                   SQLITE_IOERR, SQLITE_FULL,     SQLITE_CANTOPEN};
  return std::ranges::find(kPassing, error.code()) == kPassing.end();
}

fs::path path_with_suffix(fs::path path, std::string_view suffix) {
  // Appending with += adds no separator and keeps the extension, so "a.db" and "-wal" give
  // "a.db-wal".
  return path += suffix;
}

fs::path damage_marker_path(const fs::path& database) {
  return path_with_suffix(database, ".suspect");
}

Result<std::unique_ptr<Store>> open_with_recovery(const fs::path& database,
                                                  const util::Clock& clock) {
  const fs::path folder = database.parent_path();
  BV_TRY(platform::create_private_folder(folder), "creating data directory {}", folder.string());

  // This has to be asked before Store::open, which may create the file. A marker without a
  // database is ignored.
  const bool existed = is_present(database);
  const bool suspect = existed && is_present(damage_marker_path(database));
  if (suspect) {
    BV_WARN("the last check found this database damaged; checking it before opening",
            {"db", database});
  }
  auto store = Store::open(database, suspect ? Store::Check::kIntegrity : Store::Check::kNone);
  if (store && suspect) {
    BV_INFO("the database checked out after all; carrying on with it");
    remove_marker(database);
  }
  // Only a file that was there before and failed through damage is moved aside. A failure to
  // create a new one goes back to the caller.
  if (store || !existed || !is_damage(store.error())) return store;

  BV_ERROR("database is unusable; moving it aside and starting clean", {"error", store.error()},
           {"db", database});
  return start_clean(database, clock.now());
}

void run_db_check(const fs::path& database, const std::stop_token& stop) {
  const auto start = std::chrono::steady_clock::now();
  const auto checked = check_file(database, stop);
  if (checked) {
    const auto took = std::chrono::steady_clock::now() - start;
    BV_INFO("database check: sound", {"ms", took / std::chrono::milliseconds(1)});
    return;
  }
  // A check stopped at shutdown arrives here with SQLITE_INTERRUPT and leaves no marker, since it
  // proved nothing about the file.
  if (!is_damage(checked.error())) {
    BV_INFO("database check did not finish; it runs again at the next start",
            {"error", checked.error()});
    return;
  }
  const fs::path marker = damage_marker_path(database);
  // The next start looks only at whether the marker exists; the error text inside is for a human
  // reader.
  if (const auto left = platform::write_atomically(marker, checked.error().chain()); !left) {
    BV_ERROR("could not leave the damage marker", {"error", left.error()}, {"marker", marker});
  }
  BV_ERROR("database check: DAMAGED - the next start checks it again and moves it aside if so",
           {"error", checked.error()}, {"db", database});
}

std::jthread start_db_check(fs::path database, std::chrono::milliseconds delay) {
  try {
    return runtime::start_thread("bv-db-check",
                                 [database = std::move(database), delay](std::stop_token stop) {
                                   // A stop during the delay skips the check altogether. The path
                                   // is moved into the closure because the thread outlives this
                                   // call.
                                   if (sleep_for(delay, stop)) run_db_check(database, stop);
                                 });
  } catch (const std::system_error& error) {
    BV_WARN("could not start the database check", {"error", Error(error.what())});
    // The check is optional, so failing to start its thread is only logged. An empty jthread has
    // nothing to stop or join.
    return {};
  }
}

}  // namespace belvora::store
