#pragma once

#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/rule/inputs.h"
#include "engine/rule/scopes/market_side.h"
#include "engine/rule/situation/calendar.h"
#include "engine/rule/situation/tables.h"

/// A table is declared once, as a list of columns that each take their value from the record of a
/// row. Its layout, its insert and its columns' types all follow from that list.
namespace belvora::engine::rule::situation {

/// What the tables are filled from.
struct Context {
  const SituationInputs& inputs;
  std::span<const NightToPrice> nights;
  scopes::MarketSide& market;
  const Calendar& calendar;

  [[nodiscard]] const model::ComparisonMarket& comparison() const {
    return market.rivals().comparison();
  }
  /// None for none.
  [[nodiscard]] std::optional<std::string> area_label(std::optional<std::uint32_t> area) const;
};

/// How rules know a house: without the name of the market's source.
std::string_view short_key(std::string_view key);

/// None for 0, which the settings write for a price that is not set.
inline std::optional<Cents> if_set(Cents price) {
  return price > 0_ct ? std::optional(price) : std::nullopt;
}

template <typename Row>
struct Column {
  /// `Get` is a lambda without captures.
  template <typename Get,
            typename Value = std::remove_cvref_t<std::invoke_result_t<Get, const Row&>>>
  Column(std::string_view name, Get)
      : spec{name, kColumnTypeOf<Value>},
        value([](const Row& row, std::string& storage) { return sql_value(Get()(row), storage); }) {
  }

  ColumnSpec spec;
  sqlite::Cell (*value)(const Row&, std::string& storage);
};

template <typename Row>
class TableWriter {
 public:
  TableWriter(std::string_view table, std::span<const Column<Row>> columns,
              sqlite::Statement insert)
      : table_(table),
        columns_(columns),
        insert_(std::move(insert)),
        cells_(columns.size()),
        texts_(columns.size()) {}

  Result<> write(const Row& row) {
    for (std::size_t i = 0; i < columns_.size(); ++i) cells_[i] = columns_[i].value(row, texts_[i]);
    BV_TRY(insert_.run(std::span<const sqlite::Cell>(cells_)), "writing a row of `{}`", table_);
    return {};
  }

 private:
  std::string_view table_;
  std::span<const Column<Row>> columns_;
  sqlite::Statement insert_;
  std::vector<sqlite::Cell> cells_;
  std::vector<std::string> texts_;
};

/// Completes `table`, which has its name and keys.
template <typename Row>
TableSpec declare(TableSpec table, Result<> (*write_rows)(const Context&, TableWriter<Row>&),
                  std::vector<Column<Row>> columns) {
  for (const Column<Row>& column : columns) table.columns.push_back(column.spec);
  table.fill = [name = table.name, sql = table.insert(), write_rows, columns = std::move(columns)](
                   sqlite::Connection& db, const Context& context) -> Result<> {
    auto insert = BV_TRY(db.prepare(sql), "preparing the writer of `{}`", name);
    TableWriter<Row> writer(name, columns, std::move(insert));
    return write_rows(context, writer);
  };
  return table;
}

TableSpec night_table();
TableSpec market_table();
TableSpec rival_table();
TableSpec hotel_table();
TableSpec house_table();
TableSpec house_night_table();
TableSpec unit_table();
TableSpec hist_table();
TableSpec closed_table();
TableSpec pace_table();
TableSpec curve_table();
TableSpec calendar_table();

}  // namespace belvora::engine::rule::situation
