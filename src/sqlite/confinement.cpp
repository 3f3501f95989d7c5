/*
 * Sets a connection's limits and lets a C++ predicate decide what its statements may do. SQLite
 * calls `ask` while it compiles a statement; `ask` turns the C arguments into an `Action` and the
 * predicate's answer into SQLite's code.
 */
#include "sqlite/confinement.h"

#include <array>
#include <exception>

#include <sqlite3.h>

namespace belvora::sqlite {
namespace {

/// In the order of `Limit`.
constexpr std::array kLimitCodes{
    SQLITE_LIMIT_LENGTH,        SQLITE_LIMIT_SQL_LENGTH,          SQLITE_LIMIT_COLUMN,
    SQLITE_LIMIT_EXPR_DEPTH,    SQLITE_LIMIT_COMPOUND_SELECT,     SQLITE_LIMIT_FUNCTION_ARG,
    SQLITE_LIMIT_ATTACHED,      SQLITE_LIMIT_LIKE_PATTERN_LENGTH, SQLITE_LIMIT_VARIABLE_NUMBER,
    SQLITE_LIMIT_TRIGGER_DEPTH,
};

Action::Kind kind_of(int code) {
  switch (code) {
    case SQLITE_SELECT: return Action::Kind::kSelect;
    case SQLITE_RECURSIVE: return Action::Kind::kRecursive;
    case SQLITE_READ: return Action::Kind::kRead;
    case SQLITE_FUNCTION: return Action::Kind::kFunction;
    default: return Action::Kind::kOther;
  }
}

int ask(void* allows, int code, const char* table, const char* name, const char*, const char*) {
  // SQLite passes null for what does not apply, and a `string_view` must not be made from null.
  const Action action{kind_of(code), table ? table : "", name ? name : ""};
  try {
    const auto& decide = *static_cast<std::function<bool(const Action&)>*>(allows);
    return decide(action) ? SQLITE_OK : SQLITE_DENY;
  } catch (const std::exception&) {
    // An exception must not travel through SQLite's C code, so it counts as a refusal.
    return SQLITE_DENY;
  }
}

}  // namespace

Result<> set_limit(Connection& db, Limit limit, int value) {
  const int code = kLimitCodes.at(static_cast<std::size_t>(limit));
  // The call returns the previous limit, or a negative number for an unknown code.
  if (sqlite3_limit(db.raw(), code, value) < 0) return fail("limit {} is invalid", code);
  return {};
}

Authorizer::Authorizer(Connection& db, std::function<bool(const Action&)> allows)
    : db_(db.raw()), allows_(std::move(allows)) {
  // SQLite keeps this address, so an `Authorizer` must stay where it was made.
  sqlite3_set_authorizer(db_, ask, &allows_);
}

Authorizer::~Authorizer() {
  sqlite3_set_authorizer(db_, nullptr, nullptr);
}

}  // namespace belvora::sqlite
