#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/config.h"
#include "engine/engine.h"
#include "market/town.h"
#include "support/town/seeded_town.h"

namespace belvora::test {

/// Asks the median of the comparison market for every night that has one.
inline constexpr std::string_view kMedianRule =
    "SELECT date, room, median AS price FROM night WHERE median IS NOT NULL";

/// A rule that asks `euros` for every night and room class.
std::string flat_rule(int euros);

/// A house of three stars with single, double and triple rooms; `key` is also its name.
config::HotelConfig house_with_rule(std::string_view key, std::string_view rule = kMedianRule);

/// Settled.
config::Config settings_with(std::vector<config::HotelConfig> houses,
                             std::uint16_t horizon_days = 14);

/// A seeded town with an engine on it. A failure ends the test.
///
///     PricedTown town(clock, TownSize{});
///     town.price(settings_with({house_with_rule("sonne")}));
class PricedTown : public SeededTown {
 public:
  using SeededTown::SeededTown;

  /// Stores a pass on the run to which reads belong.
  void price(const config::Config& settings) { must(engine.run_pass(settings, snapshot_id())); }

  market::Town town{[this](const config::City& city) { return stored_areas(city); }};
  engine::Engine engine{store(), clock(), town};

 private:
  [[nodiscard]] std::vector<model::TownArea> stored_areas(const config::City& city) const;
};

}  // namespace belvora::test
