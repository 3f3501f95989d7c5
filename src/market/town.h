#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "config/city.h"
#include "config/hotel.h"
#include "model/hotel.h"
#include "model/town_area.h"
#include "util/locked.h"

namespace belvora::market {

/// The town whose market is read: which it is, its areas, and where its houses lie. Start-up builds
/// one, and any thread may use it.
class Town {
 public:
  /// Gives the stored areas of a town; none when it cannot.
  using AreaLoader = std::function<std::vector<model::TownArea>(const config::City&)>;

  Town() = default;
  explicit Town(AreaLoader loader) : loader_(std::move(loader)) {}

  /// The default town until one is published.
  [[nodiscard]] config::City current_city() const;
  /// For settings that were put into effect. The areas of another destination are dropped.
  void publish_city(const config::City& city);

  /// Ordered by number. While there are none, each call asks the loader.
  [[nodiscard]] std::vector<model::TownArea> town_areas() const;
  void set_areas(std::vector<model::TownArea> areas);
  /// Starts at 0 and rises whenever the areas change.
  [[nodiscard]] std::uint64_t areas_revision() const;

  void set_coordinates(std::span<const model::HotelCoordinates> houses);
  /// Where the market has seen `house`; none without a booking id.
  [[nodiscard]] std::optional<model::Location> known_location(
      const config::HotelConfig& house) const;

 private:
  struct State {
    std::optional<config::City> city;
    std::vector<model::TownArea> areas;
    std::uint64_t areas_revision = 0;
    std::map<std::string, model::Location> locations;

    void set_areas(std::vector<model::TownArea> fresh);
  };

  AreaLoader loader_;
  mutable util::Locked<State> state_;
};

}  // namespace belvora::market
