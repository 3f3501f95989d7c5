/*
 * Turns each table's declaration into the SQL that creates, indexes and fills it, and holds the
 * list of all tables. The created columns and the insert's places both follow the order of
 * `columns`, so a value lands in its column by position alone. Names enter the SQL unquoted and
 * must be plain identifiers.
 */
#include "engine/rule/situation/tables.h"

#include <algorithm>
#include <array>

#include "config/strategy/describe.h"
#include "engine/rule/situation/table_writer.h"
#include "util/text.h"

namespace belvora::engine::rule::situation {

std::string TableSpec::create_table() const {
  std::vector<std::string> parts;
  for (const ColumnSpec& column : columns) {
    const bool is_key = std::ranges::count(primary_key, column.name) > 0;
    parts.push_back(
        fmt::format("{} {}{}", column.name, util::word_of(column.type), is_key ? " NOT NULL" : ""));
  }
  if (!primary_key.empty()) {
    parts.push_back(fmt::format("PRIMARY KEY ({})", util::join(primary_key, ", ")));
  }
  // SQLite accepts WITHOUT ROWID only on a table with a primary key. The rows are then stored in
  // the order of that key, so finding one by key takes a single search.
  return fmt::format("CREATE TABLE {} ({}){};\n", name, util::join(parts, ", "),
                     primary_key.empty() ? "" : " WITHOUT ROWID");
}

std::string TableSpec::create_indexes() const {
  std::string sql;
  for (int number = 0; const Names& index : indexes) {
    sql += fmt::format("CREATE INDEX {0}_ix{1} ON {0}({2});\n", name, ++number,
                       util::join(index, ", "));
  }
  return sql;
}

std::string TableSpec::insert() const {
  std::vector<std::string> places;
  // SQLite numbers parameters from 1, so three columns give `VALUES (?1, ?2, ?3)`.
  for (std::size_t place = 1; place <= columns.size(); ++place) {
    places.push_back(fmt::format("?{}", place));
  }
  return fmt::format("INSERT OR REPLACE INTO {} VALUES ({})", name, util::join(places, ", "));
}

std::optional<std::string> Context::area_label(std::optional<std::uint32_t> area) const {
  if (!area) return std::nullopt;
  return config::strategy::area_label(*area, comparison().town_areas);
}

// `booking:12` becomes `12`, and a key without the prefix comes back whole. The result points into
// `key` and must not outlive its text.
std::string_view short_key(std::string_view key) {
  constexpr std::string_view kSource = "booking:";
  return key.starts_with(kSource) ? key.substr(kSource.size()) : key;
}

// Built once, on the first call, so the span stays valid afterwards.
std::span<const TableSpec> tables() {
  static const std::array kTables{
      night_table(), market_table(),      rival_table(),    hotel_table(),
      house_table(), house_night_table(), hist_table(),     closed_table(),
      pace_table(),  curve_table(),       calendar_table(), unit_table(),
  };
  return kTables;
}

}  // namespace belvora::engine::rule::situation
