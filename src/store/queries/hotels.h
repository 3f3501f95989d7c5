#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/hotel.h"
#include "model/town_area.h"
#include "sqlite/connection.h"

/// The houses of the market and the areas of the town. Each write is one transaction.
namespace belvora::store::queries {

/// Own houses first, then the comparison set, then the rest; each group by name, case aside.
Result<std::vector<model::Hotel>> list_hotels(sqlite::Connection& db);

/// Blanks around `key` do not count.
Result<std::optional<model::Hotel>> hotel_by_key(sqlite::Connection& db, std::string_view key);

/// Of every house whose place is known.
Result<std::vector<model::HotelCoordinates>> hotel_coordinates(sqlite::Connection& db);

/// Makes exactly these market keys the comparison set. A key of no stored house is passed over.
Result<> set_compset(sqlite::Connection& db, std::span<const std::string> keys);

/// Makes exactly these market keys the own houses, and keeps them under `kSubjectHotelKey` so that
/// a house which is not stored yet can be flagged when it is first seen.
Result<> set_subject_hotels(sqlite::Connection& db, std::span<const std::string> keys);

/// The areas of the town with that `dest_id`, by number; empty before its first collection.
Result<std::vector<model::TownArea>> areas_of_city(sqlite::Connection& db, std::string_view city);

/// Makes `areas` the areas of `city`, links the houses to them by the name that their listings
/// carry, and unlinks every house from any other area. An area that brings no place keeps its own.
Result<> replace_areas(sqlite::Connection& db, std::string_view city,
                       std::span<const model::TownArea> areas, UtcTime now);

}  // namespace belvora::store::queries
