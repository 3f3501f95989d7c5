/*
 * Opens the database file and lends out its connections. Opening sets up the one writing
 * connection, checks the file if asked, then migrates it, and a store exists only once all of that
 * has succeeded. Readers come from a shared list of idle connections, or are opened anew when it
 * is empty, and go back to it after use.
 */
#include "store/store.h"

#include <optional>
#include <string>

#include "store/schema/migrations.h"

namespace belvora::store {
namespace {

using sqlite::Connection;

// SQLite keeps these per connection, so they are applied at each open. A negative cache_size
// counts KiB, so -4000 is about 4 MB; the log limit is 8 MiB.
constexpr std::string_view kWriterPragmas =
    "PRAGMA foreign_keys=ON;PRAGMA busy_timeout=5000;PRAGMA temp_store=MEMORY;"
    "PRAGMA synchronous=NORMAL;PRAGMA journal_size_limit=8388608;PRAGMA cache_size=-4000;";
constexpr std::string_view kReaderPragmas =
    "PRAGMA busy_timeout=5000;PRAGMA temp_store=MEMORY;PRAGMA cache_size=-4000;";

}  // namespace

Store::Store(std::filesystem::path path, Connection writer)
    : path_(std::move(path)), writer_(std::move(writer)) {}

Result<std::unique_ptr<Store>> Store::open(const std::filesystem::path& path, Check check) {
  auto db = BV_TRY(Connection::open(path, Connection::Access::kWrite), "opening database {}",
                   path.string());
  // A file that fails to open keeps its log, so that both can be moved aside as they were found.
  db.set_checkpoint_on_close(false);
  BV_TRY(db.execute_batch("PRAGMA journal_mode=WAL;"), "enabling WAL journalling");
  BV_TRY(db.execute_batch(kWriterPragmas), "applying connection PRAGMAs");
  // Checked before migrating, so that a file found damaged has run no schema step.
  if (check == Check::kIntegrity) BV_TRY(check_integrity(db));
  BV_TRY(schema::migrate(db, schema::migrations()), "applying schema migrations");
  db.set_checkpoint_on_close(true);
  return std::unique_ptr<Store>(new Store(path, std::move(db)));
}

Result<Connection> Store::take_reader() {
  // The lock covers only the list: a new connection is opened after it is released, so a slow open
  // holds up no other reader.
  auto idle = idle_readers_.with([](std::vector<Connection>& readers) {
    std::optional<Connection> newest;
    if (!readers.empty()) {
      newest = std::move(readers.back());
      readers.pop_back();
    }
    return newest;
  });
  if (idle) return *std::move(idle);
  return open_reader(path_);
}

void Store::keep_reader(Connection db) {
  idle_readers_.with([&](std::vector<Connection>& readers) {
    // Six reads at once may use six connections, but only four are kept; the others close when
    // `db` goes out of scope.
    if (readers.size() < kMostIdleReaders) readers.push_back(std::move(db));
  });
}

Result<Connection> open_reader(const std::filesystem::path& path) {
  auto db = BV_TRY(Connection::open(path, Connection::Access::kRead), "opening a reader on {}",
                   path.string());
  BV_TRY(db.execute_batch(kReaderPragmas), "applying reader PRAGMAs");
  return db;
}

Result<> check_integrity(Connection& db) {
  // The argument 1 stops the check at the first problem, so one row is enough: "ok" or that
  // problem.
  const auto verdict =
      BV_TRY(db.one<std::string>("PRAGMA integrity_check(1)"), "running PRAGMA integrity_check");
  if (verdict != "ok") return fail("integrity_check reported: {}", verdict);
  return {};
}

}  // namespace belvora::store
