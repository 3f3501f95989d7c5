#pragma once

#include <functional>
#include <string_view>

#include "sqlite/connection.h"

/// What a connection lets its statements be and do.
namespace belvora::sqlite {

enum class Limit {
  kLength,
  kSqlLength,
  kColumns,
  kExpressionDepth,
  kCompoundSelect,
  kFunctionArguments,
  kAttached,
  kLikePatternLength,
  kVariableNumber,
  kTriggerDepth,
};

Result<> set_limit(Connection& db, Limit limit, int value);

/// One thing that a statement being compiled wants to do.
struct Action {
  enum class Kind { kSelect, kRecursive, kRead, kFunction, kOther };

  Kind kind;
  /// Of a read.
  std::string_view table;
  /// The column that is read, empty when only the rows count; or the function that is called.
  std::string_view name;
};

/// While it lives, a statement compiles only if `allows` agrees to each of its actions.
class Authorizer {
 public:
  Authorizer(Connection& db, std::function<bool(const Action&)> allows);
  Authorizer(const Authorizer&) = delete;
  Authorizer& operator=(const Authorizer&) = delete;
  ~Authorizer();

 private:
  sqlite3* db_;
  std::function<bool(const Action&)> allows_;
};

}  // namespace belvora::sqlite
