#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "config/sections.h"
#include "model/comparison_market.h"
#include "model/hotel.h"
#include "model/market_row.h"

/// How a house of the market looks to an own house. `market` is the market section of that house's
/// `EffectiveConfig`.
namespace belvora::catalogue {

/// Along the great circle.
double distance_km(model::Location a, model::Location b);

/// Half stars match both neighbouring classes, and no classes match every rated house.
bool stars_match(std::optional<double> stars, std::span<const std::uint8_t> classes,
                 bool include_unrated);

/// By the house's own kinds when it has some, else by the market's. A house of unknown type passes
/// only when no type is asked for.
bool type_allowed(const config::MarketConfig& market, std::optional<std::int64_t> type);

/// Whether `hotel` lies in one of the house's areas or within its radius; true when it has neither.
bool in_location(const model::Hotel& hotel, const config::MarketConfig& market);

/// Whether the price includes taxes and is not for a bed in a dormitory.
inline bool offer_comparable(const model::Rate& rate) {
  return rate.taxes_included && rate.offer != RoomClass::kDorm;
}

/// One competitor's offer, with everything that a market expression can ask about it.
struct MarketEntry {
  /// None unless both places are known.
  std::optional<double> distance_km;
  std::optional<std::uint32_t> area;
  /// A `Kind::key`, which lives as long as the program.
  std::string_view kind;
  Cents price;
  bool in_compset = false;
  /// Lies in the comparison market.
  bool in_place = true;
  bool stars_comparable = true;
  bool kind_comparable = true;
  bool offer_comparable = true;
  bool plausible = true;
  bool sold_out = false;
  /// From 1 to 5; 0 without a rating.
  std::uint8_t stars = 0;

  [[nodiscard]] bool has_price() const { return price > 0_ct && !sold_out; }
  /// Whether its price belongs to the comparison market's, plausible or not.
  [[nodiscard]] bool is_comparable() const {
    return has_price() && in_place && stars_comparable && kind_comparable && offer_comparable;
  }
};

/// `plausible` is left true, for the caller who knows the night's other prices to judge.
MarketEntry classify_hotel(const model::ComparisonMarket& place, const model::Hotel& hotel,
                           const model::Rate& rate, const config::MarketConfig& market);

}  // namespace belvora::catalogue
