/*
 * Opens SQLite connections and compiles text into statements for them. Apart from `execute_batch`,
 * compiling goes through `compile_next`, which takes one statement off the front of a text; its
 * callers differ in whether they demand that nothing follows and whether they ask the cache first.
 */
#include "sqlite/connection.h"

#include <string>

#include <sqlite3.h>

#include "sqlite/budget.h"
#include "sqlite/statement_cache.h"

namespace belvora::sqlite {
namespace {

// With statements still open, `sqlite3_close_v2` puts off the closing until the last of them is
// finalized.
struct Close {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

/// Compiles the first statement of `sql` and takes it off; null when there is none.
Result<StatementHandle> compile_next(sqlite3* db, std::string_view& sql) {
  if (sql.empty()) return nullptr;
  sqlite3_stmt* statement = nullptr;
  const char* rest = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), util::saturate<int>(sql.size()), &statement, &rest) !=
      SQLITE_OK) {
    return fail(last_error(db));
  }
  sql.remove_prefix(static_cast<std::size_t>(rest - sql.data()));
  return StatementHandle(statement);
}

// Compiles the remainder too, to tell a second statement from a mere comment: "SELECT 1; -- x"
// passes, while "SELECT 1; SELECT 2" and an empty text do not.
Result<StatementHandle> compile_only(sqlite3* db, std::string_view sql) {
  auto statement = BV_TRY(compile_next(db, sql));
  const auto second = BV_TRY(compile_next(db, sql));
  if (!statement || second) return fail(Error("expected exactly one statement", SQLITE_MISUSE));
  return statement;
}

}  // namespace

// Lives on the heap, so that the handle and the cache keep their addresses when the connection is
// moved.
struct Connection::State {
  std::unique_ptr<sqlite3, Close> db;
  // Declared after `db` and therefore destroyed before it.
  StatementCache cache;
};

Connection::Connection(std::unique_ptr<State> state) : state_(std::move(state)) {}
Connection::Connection(Connection&&) noexcept = default;
Connection& Connection::operator=(Connection&&) noexcept = default;
Connection::~Connection() = default;

Result<Connection> Connection::open(const std::filesystem::path& path, Access access) {
  return open_with(path.string().c_str(),
                   access == Access::kRead
                       ? SQLITE_OPEN_READONLY
                       : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI);
}

Result<Connection> Connection::open_in_memory() {
  return open_with(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

Result<Connection> Connection::open_with(const char* name, int flags) {
  Budget::install_allocator();
  auto state = std::make_unique<State>();
  sqlite3* db = nullptr;
  const int code = sqlite3_open_v2(name, &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // Taken over before the check, because SQLite usually gives a handle even for a failed open: it
  // holds the message and has to be closed.
  state->db.reset(db);
  if (code != SQLITE_OK) return fail(last_error(db));
  return Connection(std::move(state));
}

sqlite3* Connection::raw() const {
  return state_->db.get();
}

Result<> Connection::execute_batch(std::string_view sql) {
  // The copy supplies the terminating zero that `sqlite3_exec` needs and a view may lack.
  if (sqlite3_exec(raw(), std::string(sql).c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(last_error(raw()));
  }
  return {};
}

Result<Statement> Connection::prepare(std::string_view sql) {
  return Statement(BV_TRY(compile_only(raw(), sql)));
}

Result<Statement> Connection::prepare_cached(std::string_view sql) {
  if (auto idle = state_->cache.take(sql)) return *std::move(idle);
  auto handle = BV_TRY(compile_only(raw(), sql));
  return Statement(std::move(handle), state_->cache, std::string(sql));
}

Result<std::optional<Statement>> Connection::prepare_next(std::string_view& sql) {
  auto handle = BV_TRY(compile_next(raw(), sql));
  if (!handle) return std::nullopt;
  return Statement(std::move(handle));
}

bool Connection::in_transaction() const {
  return sqlite3_get_autocommit(raw()) == 0;
}

std::int64_t Connection::last_insert_rowid() const {
  return sqlite3_last_insert_rowid(raw());
}

void Connection::set_checkpoint_on_close(bool on) {
  // The option switches the checkpoint off, hence the inverted value.
  sqlite3_db_config(raw(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on ? 0 : 1, nullptr);
}

Error last_error(sqlite3* db) {
  // The low byte of an extended code is its primary code: 2067, a violated unique constraint,
  // becomes 19, a violated constraint.
  constexpr int kPrimaryCode = 0xff;
  return Error(sqlite3_errmsg(db), sqlite3_errcode(db) & kPrimaryCode);
}

}  // namespace belvora::sqlite
