#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/hotel.h"
#include "pms/category.h"
#include "pms/link/link.h"

namespace belvora::pms::link {

/// A category that is on offer to a hotel's rooms.
struct CategoryEntry {
  std::string code;
  std::string name;
  std::uint32_t rooms = 0;
  std::optional<RoomClass> room_class;
};

/// One entry for each of `codes`, with its rooms in all of `objects`.
std::vector<CategoryEntry> category_entries(std::span<const PmsObject> objects,
                                            const std::vector<std::string>& codes);

struct CategoryMatch {
  /// The priced classes that the hotel sells, then its units that have rooms.
  std::vector<RoomLink> rooms;
  std::vector<std::string> unpriced;
};

/// A room class gets every category of that class. A unit gets at most one of the others: the one
/// its settings name, else the one whose name and code fit it best, and none in case of doubt.
CategoryMatch match_categories(const config::HotelConfig& hotel,
                               const std::vector<CategoryEntry>& entries);

}  // namespace belvora::pms::link
