#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rule/sql_value.h"
#include "sqlite/connection.h"
#include "util/result.h"

/// The tables that a rule reads.
namespace belvora::engine::rule::situation {

struct Context;

struct ColumnSpec {
  std::string_view name;
  ColumnType type;
};

struct TableSpec {
  using Names = std::vector<std::string_view>;

  std::string_view name;
  Names primary_key;
  std::vector<Names> indexes;
  std::vector<ColumnSpec> columns;
  /// Writes the table's rows.
  std::function<Result<>(sqlite::Connection&, const Context&)> fill;

  [[nodiscard]] std::string create_table() const;
  [[nodiscard]] std::string create_indexes() const;
  /// A row replaces an earlier one with the same primary key.
  [[nodiscard]] std::string insert() const;
};

/// All of them, in the order of their creation.
std::span<const TableSpec> tables();

}  // namespace belvora::engine::rule::situation
