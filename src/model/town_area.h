#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace belvora::model {

/// One area of a town, as the booking platform divides it.
struct TownArea {
  /// The platform's district id, by which settings, filters and the store name the area.
  std::uint32_t id = 0;
  /// The town's `dest_id`.
  std::string city;
  /// What rules call it (`@areas 7`, `a7`); 0 until numbered.
  std::uint32_t number = 0;
  /// As listings carry it.
  std::string name;
  /// As a hotelier says it.
  std::string name_de;
  /// How many houses the platform counts there.
  std::optional<std::int64_t> hotels;
  std::optional<double> lat;
  std::optional<double> lon;

  bool operator==(const TownArea&) const = default;
};

}  // namespace belvora::model
