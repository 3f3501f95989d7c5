#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/own_house.h"
#include "sqlite/connection.h"

/// What the user, the hotel system and earlier passes say about the own houses' nights.
namespace belvora::store::queries {

/// The prices keyed in by the user, by house, night and room class.
Result<std::vector<model::KeyedPrice>> list_overrides(sqlite::Connection& db);
/// Replaces the override of that house, night and class.
Result<> set_override(sqlite::Connection& db, std::string_view house, Date night,
                      RoomClass room_class, Cents price, const std::optional<std::string>& note,
                      UtcTime now);
Result<> clear_override(sqlite::Connection& db, std::string_view house, Date night,
                        RoomClass room_class);

/// What the hotel systems charge from yesterday on, as far as it was read in the last three days.
Result<std::vector<model::KeyedPrice>> current_pms_prices(sqlite::Connection& db, UtcTime now);

/// The rooms free from yesterday on.
Result<std::vector<model::InventoryRow>> inventory_rows(sqlite::Connection& db, UtcTime now);

/// A house's pace by night, room class and point: of the past nights that its curve learns from,
/// and of the nights from today on.
Result<std::vector<model::PaceRow>> pace_history_rows(sqlite::Connection& db,
                                                      std::string_view property_key, Date today,
                                                      std::int64_t curve_window_days);
Result<std::vector<model::PaceRow>> pace_ahead_rows(sqlite::Connection& db,
                                                    std::string_view property_key, Date today);

/// Replaces an earlier row of the same house, night, room class and day. Runs in the pass's
/// transaction.
Result<> write_night_digest(sqlite::Connection& db, std::span<const model::DigestRow> rows);

/// A house's digests of the last 60 days and its days of arrival of the last 400, by night, room
/// class and day.
Result<std::vector<model::DigestRow>> digest_rows(sqlite::Connection& db,
                                                  std::string_view property_key, Date today);

}  // namespace belvora::store::queries
