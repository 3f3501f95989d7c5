#pragma once

#include <chrono>
#include <cstdint>

#include "sqlite/connection.h"
#include "util/result.h"

namespace belvora::sqlite {

/// Limits the time and the memory that SQLite may use on this thread while it lives, for
/// statements that somebody else wrote. A thread has at most one.
///
/// SQLite asks its progress handler only between the steps of a running statement. A short text can
/// keep it compiling for minutes, so the budget also refuses memory, which fails the statement with
/// SQLITE_NOMEM.
class Budget {
 public:
  using Deadline = std::chrono::steady_clock::time_point;

  Budget(Connection& db, Deadline deadline, std::int64_t bytes);
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;
  ~Budget();

  /// Whether this thread has a budget whose deadline has passed.
  static bool is_spent();

  /// Routes SQLite's allocations past the budgets. It must come before SQLite's first use, so
  /// opening a `Connection` calls it.
  static void install_allocator();

 private:
  /// Books `bytes` more on this thread's budget; false, and nothing booked, when it has no room.
  static bool grant(int bytes);

  sqlite3* db_;
  Deadline deadline_;
  std::int64_t bytes_left_;
  std::int64_t bytes_since_clock_ = 0;
};

/// Closes the last way past a budget. A few built-in functions take time quadratic in their
/// arguments, in one step and without allocating. On `db` they then fail with SQLITE_TOOBIG where
/// that would take more than a moment, and otherwise answer as ever. Call it after `set_limit`.
Result<> bound_slow_functions(Connection& db);

}  // namespace belvora::sqlite
