#pragma once

#include <compare>
#include <map>
#include <string>

#include "config/room_class.h"
#include "util/date.h"

namespace belvora::model {

/// What has a price: one room class of an own house on one night.
struct RoomNight {
  std::string property_key;
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;

  auto operator<=>(const RoomNight&) const = default;
};

template <typename T>
using ByRoomNight = std::map<RoomNight, T>;

/// The key of any record that has the three members.
RoomNight room_night_of(const auto& record) {
  return {record.property_key, record.stay_date, record.room_class};
}

}  // namespace belvora::model
