#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "sqlite/statement.h"
#include "util/result.h"

struct sqlite3;

namespace belvora::sqlite {

/// One connection to a database. It has no mutex: one thread uses it at a time.
class Connection {
 public:
  /// Writing creates a missing file.
  enum class Access { kRead, kWrite };

  static Result<Connection> open(const std::filesystem::path& path, Access access);
  static Result<Connection> open_in_memory();

  Connection(Connection&&) noexcept;
  Connection& operator=(Connection&&) noexcept;
  ~Connection();

  /// Stays the same when the connection is moved.
  [[nodiscard]] sqlite3* raw() const;

  /// Runs any number of statements without parameters, up to the first that fails.
  Result<> execute_batch(std::string_view sql);

  /// `sql` is exactly one statement.
  Result<Statement> prepare(std::string_view sql);
  /// The same, compiled only when the connection has not run it lately.
  Result<Statement> prepare_cached(std::string_view sql);

  /// Compiles the first statement of `sql` and takes it off; none when only comments are left.
  Result<std::optional<Statement>> prepare_next(std::string_view& sql);

  /// `prepare_cached` and the `Statement` call of the same name.
  Result<std::int64_t> run(std::string_view sql, const auto&... arguments) {
    return BV_TRY(prepare_cached(sql)).run(arguments...);
  }
  template <typename T>
  Result<std::vector<T>> all(std::string_view sql, const auto&... arguments) {
    return BV_TRY(prepare_cached(sql)).template all<T>(arguments...);
  }
  template <typename T>
  Result<std::optional<T>> first(std::string_view sql, const auto&... arguments) {
    return BV_TRY(prepare_cached(sql)).template first<T>(arguments...);
  }
  template <typename T>
  Result<T> one(std::string_view sql, const auto&... arguments) {
    return BV_TRY(prepare_cached(sql)).template one<T>(arguments...);
  }

  [[nodiscard]] bool in_transaction() const;
  [[nodiscard]] std::int64_t last_insert_rowid() const;

  /// On by default: closing the last connection copies the write-ahead log into the database and
  /// deletes it.
  void set_checkpoint_on_close(bool on);

 private:
  struct State;

  static Result<Connection> open_with(const char* name, int flags);
  explicit Connection(std::unique_ptr<State> state);

  std::unique_ptr<State> state_;
};

/// The message and primary result code of the call that failed last on `db`.
Error last_error(sqlite3* db);

}  // namespace belvora::sqlite
