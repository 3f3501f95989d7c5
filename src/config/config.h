#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/hotel.h"
#include "config/sections.h"
#include "json/value_fwd.h"
#include "util/result.h"

namespace belvora::config {

inline constexpr std::uint32_t kConfigVersion = 13;

/// Everything the program is configured with. A default one prices no house.
struct Config {
  std::uint32_t config_version = kConfigVersion;
  std::vector<HotelConfig> hotels;
  MarketConfig market;
  PricingConfig pricing;
  CollectionConfig collection;
  UiConfig ui;
  PmsConfig pms;

  /// The house these settings speak for: settling makes it the first active one, and the pricing
  /// pass puts each house here in its own copy. No document holds it.
  HotelConfig primary_hotel;

  /// Unknown keys are dropped and missing ones take their defaults. The result is not settled.
  static Result<Config> from_value(const json::Value& value);
  [[nodiscard]] json::Value to_value() const;
  /// Equal settings give the same bytes.
  [[nodiscard]] std::string to_json_text() const;
  /// What all computers of the client share: `to_value` without the version and without what
  /// `local::own_part` takes.
  [[nodiscard]] json::Value shared_value() const;

  /// The first house whose key is exactly `key`; null when there is none.
  [[nodiscard]] const HotelConfig* find_hotel(std::string_view key) const;
  /// In settings order; they point into `hotels`.
  [[nodiscard]] std::vector<const HotelConfig*> active_hotels() const;

  bool operator==(const Config&) const = default;
  static Config read_defaults() { return {.config_version = 0}; }
  static constexpr auto fields() {
    return json::record(
        "Config", json::field("config_version", &Config::config_version),
        json::field("hotels", &Config::hotels), json::field("market", &Config::market),
        json::field("pricing", &Config::pricing), json::field("collection", &Config::collection),
        json::field("ui", &Config::ui), json::field("pms", &Config::pms));
  }
};

/// Whether the computer with the identity `machine` is to read the market: it is the one named,
/// or none is.
bool is_reading_computer(const Config& config, const std::optional<std::string>& machine);

}  // namespace belvora::config
