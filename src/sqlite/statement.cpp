/*
 * Binds values to a compiled statement, steps it and makes it ready for its next use. The header's
 * templates drive this: they bind, check the count, step through the rows and reset on every way
 * out. A statement that came with a cache returns its handle there when destroyed, already reset
 * and without bindings.
 */
#include "sqlite/statement.h"

#include <sqlite3.h>

#include "sqlite/connection.h"
#include "sqlite/statement_cache.h"

namespace belvora::sqlite {
namespace {

/// SQLite takes a null pointer for NULL, which an empty view may hold.
const char* start_of(std::string_view bytes) {
  return bytes.empty() ? "" : bytes.data();
}

}  // namespace

void Finalize::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

Statement::~Statement() {
  // A moved-from statement has a null handle, which must not enter the cache. Without a cache, the
  // handle finalizes itself.
  if (!cache_ || !handle_) return;
  reset();
  cache_->put(std::move(sql_), std::move(handle_));
}

int Statement::bind(int index, const Cell& cell) {
  if (const auto* whole = std::get_if<std::int64_t>(&cell)) {
    return sqlite3_bind_int64(raw(), index, *whole);
  }
  if (const auto* real = std::get_if<double>(&cell))
    return sqlite3_bind_double(raw(), index, *real);
  if (const auto* text = std::get_if<std::string_view>(&cell)) {
    // SQLITE_STATIC keeps only the pointer, so the caller's bytes must stay alive and unchanged
    // until reset() clears the bindings.
    return sqlite3_bind_text64(raw(), index, start_of(*text), text->size(), SQLITE_STATIC,
                               SQLITE_UTF8);
  }
  if (const auto* blob = std::get_if<Blob>(&cell)) {
    return sqlite3_bind_blob64(raw(), index, start_of(blob->bytes), blob->bytes.size(),
                               SQLITE_STATIC);
  }
  return sqlite3_bind_null(raw(), index);
}

int Statement::bind(int index, const std::string& text) {
  // The string may be a temporary from Codec::write that is gone before the statement runs, so
  // SQLite has to copy it.
  return sqlite3_bind_text64(raw(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

Result<> Statement::bind_all(std::span<const Cell> cells) {
  int count = 0;
  int code = SQLITE_OK;
  for (const Cell& cell : cells) {
    // Counting stops at the first error. For two parameters, a third cell fails in bind with
    // SQLITE_RANGE, while a single cell binds well and check_binding then reports "1 values for 2
    // parameters".
    if (code == SQLITE_OK) code = bind(++count, cell);
  }
  return check_binding(code, count);
}

Result<> Statement::check_binding(int code, int count) const {
  if (code != SQLITE_OK) return fail(Error(sqlite3_errstr(code), code));
  const int wanted = sqlite3_bind_parameter_count(raw());
  if (count == wanted) return {};
  return fail(Error(fmt::format("{} values for {} parameters", count, wanted), SQLITE_RANGE));
}

Result<bool> Statement::step() {
  const int code = sqlite3_step(raw());
  if (code != SQLITE_ROW && code != SQLITE_DONE) return fail(last_error(sqlite3_db_handle(raw())));
  return code == SQLITE_ROW;
}

Result<> Statement::finish() {
  if (sqlite3_reset(raw()) != SQLITE_OK) return fail(last_error(sqlite3_db_handle(raw())));
  return {};
}

void Statement::reset() {
  sqlite3_reset(raw());
  sqlite3_clear_bindings(raw());
}

std::int64_t Statement::changes() const {
  // The count belongs to the connection, so it must be read before another write on it finishes.
  return sqlite3_changes64(sqlite3_db_handle(raw()));
}

}  // namespace belvora::sqlite
