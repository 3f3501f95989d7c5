/*
 * Turns the columns of a statement's current row into Cells, from which the header's templates
 * build typed values. When a value does not fit, unreadable words the error, and expect_size does
 * so for a row of the wrong width. Both use SQLITE_MISMATCH, the code by which is_unreadable_row
 * knows them.
 */
#include "sqlite/row.h"

#include <array>

#include <sqlite3.h>

namespace belvora::sqlite {

int Row::size() const {
  return sqlite3_column_count(statement_);
}

std::string_view Row::name(int column) const {
  const char* name = sqlite3_column_name(statement_, column);
  return name ? name : "";
}

Cell Row::cell(int column) const {
  const auto view = [&](const void* start) {
    const auto length = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return start ? std::string_view(static_cast<const char*>(start), length) : "";
  };
  switch (sqlite3_column_type(statement_, column)) {
    case SQLITE_INTEGER: return std::int64_t{sqlite3_column_int64(statement_, column)};
    case SQLITE_FLOAT: return sqlite3_column_double(statement_, column);
    case SQLITE_TEXT: return view(sqlite3_column_text(statement_, column));
    case SQLITE_BLOB: return Blob{view(sqlite3_column_blob(statement_, column))};
    default: return nullptr;
  }
}

Error Row::unreadable(int column) const {
  // In a row of two columns, a failed read at column 2 is reported as a missing column, not as an
  // unexpected NULL.
  if (column >= size())
    return Error(fmt::format("the row has no column {}", column), SQLITE_MISMATCH);
  // The cell's index() picks the name, so these must stand in the order of Cell's alternatives.
  constexpr std::array kKinds = {"NULL", "integer", "real", "text", "blob"};
  return Error(
      fmt::format("unexpected {} in column {}", kKinds[cell(column).index()], name(column)),
      SQLITE_MISMATCH);
}

Result<> Row::expect_size(int columns) const {
  if (columns == size()) return {};
  return fail(
      Error(fmt::format("the row has {} columns, not {}", size(), columns), SQLITE_MISMATCH));
}

bool is_unreadable_row(const Error& error) {
  return error.code() == SQLITE_MISMATCH;
}

}  // namespace belvora::sqlite
