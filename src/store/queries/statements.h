#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/market_stat.h"
#include "model/recommendation.h"
#include "sqlite/connection.h"
#include "sqlite/transaction.h"

/// What the files of this folder are written with. A statement lists its columns in the order of
/// its record's members, so that a row reads into the record and the record binds as a whole.
namespace belvora::store::queries {

using sqlite::Connection;
using sqlite::with_tx;

/// A query with what its errors say when it cannot be compiled, cannot be run, or gives a row that
/// cannot be read.
struct Select {
  std::string_view sql;
  std::string_view preparing;
  std::string_view reading;
  std::string_view collecting;

  /// Calls `visit` with every row, read into a `T`.
  template <typename T>
  Result<> each(Connection& db, auto&& visit, const auto&... arguments) const {
    auto statement = BV_TRY(db.prepare_cached(sql), "{}", preparing);
    const auto take = [&](const sqlite::Row& row) -> Result<> {
      T value{};
      BV_TRY(row.read(value));
      visit(std::move(value));
      return {};
    };
    const auto outcome = statement.each(take, arguments...);
    BV_TRY(outcome, "{}", sqlite::is_unreadable_row(outcome.error()) ? collecting : reading);
    return {};
  }

  template <typename T>
  Result<std::vector<T>> all(Connection& db, const auto&... arguments) const {
    std::vector<T> rows;
    BV_TRY(each<T>(db, [&](T row) { rows.push_back(std::move(row)); }, arguments...));
    return rows;
  }
};

/// A statement that is run once for each of a list of records, with what its errors say.
struct Insert {
  std::string_view sql;
  std::string_view preparing;
  std::string_view writing;

  /// The parameters are `shared`, followed by the record's members.
  Result<> each(Connection& db, auto&& records, const auto&... shared) const {
    auto statement = BV_TRY(db.prepare_cached(sql), "{}", preparing);
    for (const auto& record : records) BV_TRY(statement.run(shared..., record), "{}", writing);
    return {};
  }
};

/// The form in which an error or a note is stored: at most 500 characters and "…".
std::string clip_text(std::string_view text);

/// Empty for a text that is no JSON list of texts.
std::vector<std::string> json_string_list(std::string_view text);

}  // namespace belvora::store::queries

namespace belvora::sqlite {

/// As a JSON list.
template <>
struct Codec<std::vector<std::string>> {
  static std::string write(const std::vector<std::string>& texts);
  static std::optional<std::vector<std::string>> read(const Cell& cell);
};

template <>
struct Codec<model::StatScope> {
  static std::string write(model::StatScope scope) { return model::scope_key(scope); }
  static std::optional<model::StatScope> read(const Cell& cell) {
    return read_parsed<model::StatScope>(cell, model::parse_scope_key);
  }
};

/// As a JSON object.
template <>
struct Codec<model::Standing> {
  static std::string write(const model::Standing& standing);
};

/// A standing that cannot be read is none, and the recommendation stays.
template <>
struct Codec<std::optional<model::Standing>> {
  static std::optional<std::optional<model::Standing>> read(const Cell& cell);
};

}  // namespace belvora::sqlite
