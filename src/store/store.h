#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "sqlite/connection.h"
#include "util/locked.h"
#include "util/result.h"
#include "util/scope_exit.h"

namespace belvora::store {

/// The program's database: one connection that writes, behind a lock, and a pool of read-only ones
/// that never wait for it. Any thread may use it, but every call blocks. The statements are in
/// store/queries.
class Store {
 public:
  enum class Check { kNone, kIntegrity };

  /// The writing connection, locked for as long as this lives. The lock is not recursive.
  class Writer {
   public:
    sqlite::Connection& operator*() const { return *db_; }
    sqlite::Connection* operator->() const { return db_; }

   private:
    friend Store;
    Writer(std::mutex& mutex, sqlite::Connection& db) : lock_(mutex), db_(&db) {}

    std::unique_lock<std::mutex> lock_;
    sqlite::Connection* db_;
  };

  /// Creates the file if need be and brings it to the newest schema. Start-up goes through
  /// `open_with_recovery`.
  static Result<std::unique_ptr<Store>> open(const std::filesystem::path& path,
                                             Check check = Check::kNone);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

  [[nodiscard]] Writer lock_writer() { return {writer_mutex_, writer_}; }

  /// What `write` makes of the writing connection. It opens no transaction: see `queries::with_tx`.
  auto with_writer(auto&& write) { return write(*lock_writer()); }

  /// The `Result` that `read` makes of a read-only connection.
  template <typename Read>
  std::invoke_result_t<Read&, sqlite::Connection&> with_reader(Read&& read) {
    auto db = BV_TRY(take_reader());
    const util::ScopeExit give_back([&] { keep_reader(std::move(db)); });
    return read(db);
  }

 private:
  static constexpr std::size_t kMostIdleReaders = 4;

  Store(std::filesystem::path path, sqlite::Connection writer);

  Result<sqlite::Connection> take_reader();
  void keep_reader(sqlite::Connection db);

  std::filesystem::path path_;
  std::mutex writer_mutex_;
  /// Closes after the readers, since only a writer can fold the log into the file.
  sqlite::Connection writer_;
  util::Locked<std::vector<sqlite::Connection>> idle_readers_;
};

/// A read-only connection outside the pool.
Result<sqlite::Connection> open_reader(const std::filesystem::path& path);

/// Reads the whole file; an error says what is wrong with it first.
Result<> check_integrity(sqlite::Connection& db);

}  // namespace belvora::store
