#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sqlite/cell.h"
#include "sqlite/row.h"
#include "util/result.h"
#include "util/scope_exit.h"

namespace belvora::sqlite {

class StatementCache;

struct Finalize {
  void operator()(sqlite3_stmt* statement) const;
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, Finalize>;

/// A compiled statement, which must not outlive its connection.
///
/// Every call binds its arguments to the parameters ?1, ?2 and so on (a pair, tuple, plain struct
/// or a `std::span<const Cell>` to one parameter for each member), runs the statement and resets
/// it, so it can be called again and holds no lock in between. An error has SQLite's message and
/// primary result code.
class Statement {
 public:
  explicit Statement(StatementHandle handle) : handle_(std::move(handle)) {}
  /// Goes back into `cache` under `sql` when it is destroyed.
  Statement(StatementHandle handle, StatementCache& cache, std::string sql)
      : handle_(std::move(handle)), cache_(&cache), sql_(std::move(sql)) {}
  Statement(Statement&&) = default;
  Statement& operator=(Statement&&) = default;
  ~Statement();

  [[nodiscard]] sqlite3_stmt* raw() const { return handle_.get(); }

  /// Gives the number of rows that an INSERT, UPDATE or DELETE changed.
  Result<std::int64_t> run(const auto&... arguments) {
    BV_TRY(each([](const Row&) { return Result<>(); }, arguments...));
    return changes();
  }

  /// Calls `Result<> visit(const Row&)` for every row, up to its first error.
  Result<> each(auto&& visit, const auto&... arguments) {
    const util::ScopeExit rewind([this] { reset(); });
    BV_TRY(bind_all(arguments...));
    while (true) {
      const bool has_row = BV_TRY(step());
      if (!has_row) return {};
      BV_TRY(visit(Row(raw())));
    }
  }

  /// Every row, read as by `Row::read`.
  template <typename T>
  Result<std::vector<T>> all(const auto&... arguments) {
    std::vector<T> rows;
    BV_TRY(each([&](const Row& row) { return row.read(rows.emplace_back()); }, arguments...));
    return rows;
  }

  /// The first row, if there is one.
  template <typename T>
  Result<std::optional<T>> first(const auto&... arguments) {
    const util::ScopeExit rewind([this] { reset(); });
    BV_TRY(bind_all(arguments...));
    std::optional<T> value;
    const bool has_row = BV_TRY(step());
    if (has_row) {
      BV_TRY(Row(raw()).read(value.emplace()));
      BV_TRY(finish());
    }
    return value;
  }

  /// The first row; having none is an error.
  template <typename T>
  Result<T> one(const auto&... arguments) {
    auto value = BV_TRY(first<T>(arguments...));
    if (!value) return fail("the query gave no row");
    return *std::move(value);
  }

 private:
  Result<> bind_all(std::span<const Cell> cells);
  Result<> bind_all(const auto&... arguments) {
    int count = 0;
    int code = 0;
    [[maybe_unused]] auto put = [&](const auto& value) {
      code = bind_value(++count, value);
      return code == 0;
    };
    static_cast<void>((detail::visit_columns(arguments, put) && ...));
    return check_binding(code, count);
  }

  template <typename T>
  int bind_value(int index, const std::optional<T>& value) {
    return value ? bind_value(index, *value) : bind(index, Cell());
  }
  template <typename T>
  int bind_value(int index, const T& value) {
    return bind(index, Codec<T>::write(value));
  }
  /// Borrows a text or blob until `reset`.
  int bind(int index, const Cell& cell);
  /// Copies the text.
  int bind(int index, const std::string& text);

  [[nodiscard]] Result<> check_binding(int code, int count) const;
  Result<bool> step();
  /// Ends a statement that stands at a row. A write with RETURNING commits here, which can fail.
  Result<> finish();
  void reset();
  [[nodiscard]] std::int64_t changes() const;

  StatementHandle handle_;
  StatementCache* cache_ = nullptr;
  std::string sql_;
};

}  // namespace belvora::sqlite
