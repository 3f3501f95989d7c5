#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/own_house.h"
#include "sqlite/connection.h"

/// What the hotel system holds for the own houses. Each write is one transaction.
namespace belvora::store::queries {

/// The free rooms of a unit's category.
struct UnitInventoryRow {
  Date stay_date;
  std::string unit_id;
  std::int64_t available = 0;
};

/// Puts `prices` in the place of the house's prices from `from` through `last`.
Result<> replace_pms_prices(sqlite::Connection& db, std::string_view property_key, Date from,
                            Date last, std::span<const model::KeyedPrice> prices, UtcTime read_at);

Result<> forget_pms_prices(sqlite::Connection& db, std::string_view property_key);

/// Also enters each row at the point of the booking curve nearest to its lead, unless a reading
/// that was taken nearer to that point stands there.
Result<> write_inventory(sqlite::Connection& db, std::span<const model::InventoryRow> rows);

Result<> write_unit_inventory(sqlite::Connection& db, std::string_view property_key,
                              std::span<const UnitInventoryRow> rows, UtcTime read_at);

Result<std::vector<UnitInventoryRow>> unit_inventory(sqlite::Connection& db,
                                                     std::string_view property_key, Date from,
                                                     Date to);

}  // namespace belvora::store::queries
