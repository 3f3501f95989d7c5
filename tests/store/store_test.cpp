/*
 * Works on real database files in a temporary folder: readers beside a writer, killed processes,
 * damaged files, background checks and compaction. Several tests bring the file into some state,
 * open it again through open_with_recovery and count the rows in kv, where 0 means that a new
 * database took its place. Files moved aside get a name taken from the manual clock.
 */
#include <atomic>
#include <csignal>
#include <fstream>
#include <thread>

#include <sqlite3.h>

#include "sqlite/transaction.h"
#include "store/damage.h"
#include "store/maintenance.h"
#include "store/queries/kv.h"
#include "store/schema/migrations.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/paths.h"
#include "support/testing.h"

namespace belvora::store {
namespace {

namespace fs = std::filesystem;
using sqlite::Connection;
using test::must;

class StoreFile : public testing::Test {
 protected:
  std::unique_ptr<Store> open() { return must(open_with_recovery(path, clock)); }
  static int entries(Store& store) {
    return must(
        store.with_reader([](Connection& db) { return db.one<int>("SELECT count(*) FROM kv"); }));
  }

  static Result<> fill(Connection& db, int megabytes) {
    // hex doubles the 5000 bytes, so a row holds 10,000 characters and a hundred rows make about a
    // megabyte.
    return db.execute_batch(fmt::format(R"(
        WITH n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < {} * 100)
        INSERT INTO kv SELECT 'filler' || i, hex(zeroblob(5000)) FROM n)",
                                        megabytes));
  }

  test::TempDir folder;
  fs::path path = folder / "data" / "belvora.db";
  fs::path quarantined = path_with_suffix(path, ".corrupt-20260302T090000Z");
  test::ManualClock clock;
  test::LogCapture log;
};

TEST_F(StoreFile, ReadersSeeWholeTransactionsWhileTheWriterRuns) {
  const auto store = open();
  std::atomic<bool> done = false;
  // Declared after store and done, so the threads are joined before either is destroyed.
  std::vector<std::jthread> readers;
  for (int i = 0; i < 6; ++i) {
    readers.emplace_back([&] {
      while (!done) ASSERT_EQ(entries(*store) % 2, 0);
    });
  }
  for (int i = 0; i < 100; ++i) {
    EXPECT_TRUE(sqlite::with_tx(*store->lock_writer(), [&](Connection& db) {
      must(queries::kv_set(db, fmt::format("a{}", i), ""));
      return queries::kv_set(db, fmt::format("b{}", i), "");
    }));
  }
  done = true;
  EXPECT_EQ(entries(*store), 200);
  EXPECT_FALSE(store->with_reader([](Connection& db) { return queries::kv_set(db, "c", ""); }));
}

TEST_F(StoreFile, AProcessKilledInAMigrationOrAWriteLeavesASoundFile) {
  fs::create_directories(path.parent_path());
  const auto die_migrating = [&] {
    auto db = must(Connection::open(path, Connection::Access::kWrite));
    must(db.execute_batch("PRAGMA journal_mode=WAL"));
    must(schema::migrate(db, schema::migrations().first(11)));
    // The hook runs as the first pending step is about to commit, so the process dies with that
    // step's changes made but not committed.
    sqlite3_commit_hook(db.raw(), [](void*) { return std::raise(SIGKILL); }, nullptr);
    must(schema::migrate(db, schema::migrations()));
  };
  const auto die_writing = [&] {
    const auto store = open();
    const auto db = store->lock_writer();
    must(queries::kv_set(*db, "kept", ""));
    must(db->execute_batch("BEGIN"));
    must(fill(*db, 6));
    std::raise(SIGKILL);
  };
  // Each statement runs in a child process, and what it leaves on disk carries over: the second
  // one opens the half-migrated file before it dies in its own write.
  EXPECT_EXIT(die_migrating(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EXIT(die_writing(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(entries(*must(Store::open(path, Store::Check::kIntegrity))), 1);
}

TEST_F(StoreFile, GarbageIsMovedAsideWithItsLogAndReplacesNothing) {
  // The clock does not move, so both files would get the same name; the -1 keeps them apart.
  for (const auto* ending : {"", "-1"}) {
    test::write_file(path, std::string(4096, 'x') + ending);
    test::write_file(path_with_suffix(path, "-wal"), "log");
    EXPECT_EQ(entries(*open()), 0);
    const auto moved = path_with_suffix(quarantined, ending);
    EXPECT_EQ(test::read_file(moved), std::string(4096, 'x') + ending);
    EXPECT_EQ(test::read_file(path_with_suffix(moved, "-wal")), "log");
  }
}

TEST_F(StoreFile, DamageFoundInTheBackgroundIsDealtWithAtTheNextStart) {
  must(fill(*open()->lock_writer(), 1));
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  // Overwrites ten blocks of 4096 bytes near the end and leaves the header intact, so the damage
  // lies in the content.
  file.seekp(-20 * 4096, std::ios::end) << std::string(10 * 4096, 'x') << std::flush;
  {
    const auto check = start_db_check(path, {});
    ASSERT_TRUE(test::eventually([&] { return log.contains("database check: DAMAGED"); }));
  }
  EXPECT_EQ(entries(*open()), 0);
  EXPECT_TRUE(fs::exists(quarantined));
  EXPECT_FALSE(fs::exists(damage_marker_path(path)));
}

TEST_F(StoreFile, ASoundFileOutlivesAMarkerAndAnInterruptedCheck) {
  must(queries::kv_set(*open()->lock_writer(), "kept", ""));
  test::write_file(damage_marker_path(path), "");
  // A marker alone does not condemn the file: it is kept, with its row.
  EXPECT_EQ(entries(*open()), 1);

  std::stop_source stop;
  run_db_check(path, stop.get_token());
  EXPECT_TRUE(log.contains("database check: sound"));
  stop.request_stop();
  run_db_check(path, stop.get_token());
  EXPECT_TRUE(log.contains("database check did not finish"));
  EXPECT_FALSE(fs::exists(damage_marker_path(path)));
}

TEST_F(StoreFile, ABusyOrUnreadableFileIsNotTakenForDamaged) {
  fs::create_directories(path);
  EXPECT_FALSE(open_with_recovery(path, clock));
  fs::remove(path);

  auto other = must(Connection::open(path, Connection::Access::kWrite));
  must(other.execute_batch("CREATE TABLE t (x); BEGIN EXCLUSIVE"));
  EXPECT_THAT(test::error_of(open_with_recovery(path, clock)), testing::HasSubstr("locked"));
  // Neither the directory nor the lock may lead to a move aside.
  EXPECT_FALSE(fs::exists(quarantined));
}

TEST_F(StoreFile, IsCompactedOnceAQuarterIsFree) {
  // The arguments are total and free pages: a quarter of 2048 is 512, and a file of 2047 pages is
  // left alone even when wholly free.
  static_assert(!is_bloated(2047, 2047) && !is_bloated(2048, 511) && is_bloated(2048, 512));
  const auto store = open();
  must(fill(*store->lock_writer(), 9));
  must(compact_if_bloated(*store));
  EXPECT_FALSE(log.contains("compacting database"));

  must(store->lock_writer()->run("DELETE FROM kv"));
  must(compact_if_bloated(*store));
  // In WAL mode the compacted pages reach the main file through a checkpoint, so the size is
  // measured after one.
  must(checkpoint(*store, Checkpoint::kTruncate));
  EXPECT_LT(fs::file_size(path), 1'000'000U);
}

}  // namespace
}  // namespace belvora::store
