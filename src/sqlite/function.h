#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "sqlite/cell.h"
#include "sqlite/connection.h"
#include "util/result.h"

struct sqlite3_context;
struct sqlite3_value;

/// SQL functions written in C++. They are deterministic and live as long as their connection. An
/// exception in one fails its statement, and so does a call after the thread's `Budget` is spent.
namespace belvora::sqlite {

/// One call of a function. Its answer is NULL until one is given.
class Call {
 public:
  Call(sqlite3_context* context, std::span<sqlite3_value*> arguments)
      : context_(context), arguments_(arguments) {}

  [[nodiscard]] std::size_t size() const { return arguments_.size(); }
  /// NULL beyond the last argument. A text or blob lives as long as the call.
  [[nodiscard]] Cell argument(std::size_t index) const;

  /// Copies a text or blob.
  void answer(const Cell& value) const;
  /// Fails the statement with the cause and code of `error`.
  void fail(const Error& error) const;

 private:
  sqlite3_context* context_;
  std::span<sqlite3_value*> arguments_;
};

/// The state of an aggregate for one group, made at the group's first row.
class Aggregate {
 public:
  virtual ~Aggregate() = default;
  virtual void step(const Call& row) = 0;
  virtual void finish(const Call& call) = 0;
};

inline constexpr int kAnyArguments = -1;

/// Both take the place of a built-in function with that name and number of arguments.
Result<> create_function(Connection& db, std::string_view name, int arguments,
                         std::function<void(const Call&)> body);
/// A group without a row answers NULL.
Result<> create_aggregate(Connection& db, std::string_view name, int arguments,
                          std::function<std::unique_ptr<Aggregate>()> new_group);

}  // namespace belvora::sqlite
