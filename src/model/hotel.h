#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "config/sections.h"
#include "json/fields.h"

namespace belvora::model {

using config::Location;

/// One house of the market, own or competing.
struct Hotel {
  std::int64_t id = 0;
  /// The source, a colon and the source's id of the house.
  std::string key;
  std::string name;
  /// A `TownArea::id`.
  std::optional<std::uint32_t> area;
  /// As the listing names it.
  std::optional<std::string> area_name;
  /// The booking platform's code (catalogue/kinds.h).
  std::optional<std::int64_t> accommodation_type;
  std::optional<double> lat;
  std::optional<double> lon;
  std::optional<double> stars;
  std::optional<double> review_score;
  std::optional<std::int64_t> review_count;
  /// A house that the program prices.
  bool is_subject = false;
  bool is_compset = false;
  bool active = true;
  std::optional<std::string> page_name;

  [[nodiscard]] std::optional<Location> location() const {
    return lat && lon ? std::optional(Location{*lat, *lon}) : std::nullopt;
  }

  bool operator==(const Hotel&) const = default;
  static constexpr auto fields() {
    using json::field;
    using H = Hotel;
    return json::record(
        "Hotel", field("id", &H::id), field("key", &H::key), field("name", &H::name),
        field("area", &H::area), field("area_name", &H::area_name),
        field("accommodation_type", &H::accommodation_type), field("lat", &H::lat),
        field("lon", &H::lon), field("stars", &H::stars), field("review_score", &H::review_score),
        field("review_count", &H::review_count), field("is_subject", &H::is_subject),
        field("is_compset", &H::is_compset), field("active", &H::active),
        field("page_name", &H::page_name));
  }
};

struct HotelCoordinates {
  std::string key;
  Location location;

  bool operator==(const HotelCoordinates&) const = default;
};

}  // namespace belvora::model
