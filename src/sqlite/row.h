#pragma once

#include <string_view>
#include <tuple>
#include <type_traits>

#include <boost/pfr/core.hpp>

#include "sqlite/cell.h"
#include "util/result.h"

struct sqlite3_stmt;

namespace belvora::sqlite {

namespace detail {

/// Calls `visit` with each one-column part of `value`, in order, until one call gives false.
template <typename T>
bool visit_columns(T& value, auto& visit) {
  using Plain = std::remove_const_t<T>;
  if constexpr (Storable<Plain>) {
    return visit(value);
  } else if constexpr (requires { std::tuple_size<Plain>::value; }) {
    return std::apply([&](auto&... part) { return (visit_columns(part, visit) && ...); }, value);
  } else {
    auto members = boost::pfr::structure_tie(value);
    return visit_columns(members, visit);
  }
}

}  // namespace detail

/// The row at which a running statement stands. Columns count from 0.
class Row {
 public:
  explicit Row(sqlite3_stmt* statement) : statement_(statement) {}

  [[nodiscard]] int size() const;
  [[nodiscard]] std::string_view name(int column) const;
  /// NULL beyond the last column. A text or blob lives until the statement moves on.
  [[nodiscard]] Cell cell(int column) const;

  template <Storable T>
  [[nodiscard]] Result<T> get(int column) const {
    auto value = Codec<T>::read(cell(column));
    if (!value) return fail(unreadable(column));
    return *std::move(value);
  }

  /// Reads the whole row, from left to right. A pair, tuple or plain struct takes one column for
  /// each of its members, in their declared order. Columns left over or missing are an error.
  template <typename... Targets>
  [[nodiscard]] Result<> read(Targets&... targets) const {
    int column = 0;
    auto take = [&]<typename T>(T& target) {
      auto value = Codec<T>::read(cell(column));
      if (!value) return false;
      target = *std::move(value);
      ++column;
      return true;
    };
    if (!(detail::visit_columns(targets, take) && ...)) return fail(unreadable(column));
    return expect_size(column);
  }

 private:
  [[nodiscard]] Error unreadable(int column) const;
  [[nodiscard]] Result<> expect_size(int columns) const;

  sqlite3_stmt* statement_;
};

/// Whether a row did not fit what it was read into, as opposed to a statement that failed.
bool is_unreadable_row(const Error& error);

}  // namespace belvora::sqlite
