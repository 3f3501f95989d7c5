#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/room_class.h"
#include "json/fields.h"
#include "util/cents.h"
#include "util/clock.h"
#include "util/date.h"

namespace belvora::model {

/// The houses that a market figure covers. A default one is the whole town.
struct StatScope {
  enum class Kind : std::uint8_t { kCity, kCore, kCompset, kArea };

  Kind kind = Kind::kCity;
  /// The area's id; 0 for the other kinds.
  std::uint32_t area = 0;

  static constexpr StatScope city() { return {}; }
  /// The areas that a house's rule names.
  static constexpr StatScope core() { return {Kind::kCore}; }
  static constexpr StatScope compset() { return {Kind::kCompset}; }
  static constexpr StatScope of_area(std::uint32_t id) { return {Kind::kArea, id}; }

  auto operator<=>(const StatScope&) const = default;
};

/// "city", "core", "compset", or "a" and the area's id.
std::string scope_key(StatScope scope);
std::optional<StatScope> parse_scope_key(std::string_view text);

/// The market of one night, room class and scope in figures.
struct Figures {
  /// The houses counted.
  std::int64_t n = 0;
  /// The reads at hand cover the scope.
  bool complete = true;
  std::optional<Cents> cheapest;
  std::optional<Cents> p25;
  std::optional<Cents> median;
  std::optional<Cents> p75;
  std::optional<Cents> max;
  double sold_out_ratio = 0;

  bool operator==(const Figures&) const = default;
  static constexpr auto fields() {
    using F = Figures;
    return json::record(
        "Figures", json::required("n", &F::n), json::field("complete", &F::complete),
        json::field("cheapest", &F::cheapest), json::field("p25", &F::p25),
        json::field("median", &F::median), json::field("p75", &F::p75), json::field("max", &F::max),
        json::required("sold_out_ratio", &F::sold_out_ratio));
  }
};

/// `Figures` with what they were computed from. `figures.complete`, `prices`, `every` and `listed`
/// are never stored.
struct MarketStat {
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;
  StatScope scope;
  UtcTime computed_at;
  Figures figures;
  /// The prices that count, one for each house, ascending.
  std::vector<Cents> prices;
  /// The same for every house of the scope; empty when that is `prices`.
  std::vector<Cents> every;
  /// The number of houses that the reads report.
  std::optional<std::int64_t> listed;

  bool operator==(const MarketStat&) const = default;
};

/// Where a house's own price stands in one scope.
struct PricePosition {
  std::string property_key;
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;
  StatScope scope;
  std::optional<Cents> own_rate;
  /// 1 is the cheapest.
  std::optional<std::int64_t> rank;
  std::int64_t of_n = 0;
  std::optional<double> percentile;
  std::optional<Cents> vs_median;
  std::optional<Cents> vs_cheapest;

  bool operator==(const PricePosition&) const = default;
};

/// The town's demand on one night.
struct DemandSignal {
  Date stay_date;
  /// From 0 to 1.
  double pressure = 0;
  double sold_out_ratio = 0;
  /// 1 when the market sits at its baseline.
  double price_index = 1;
  /// How far the market's median moved since the previous pass.
  Cents competitor_drift;
  std::int64_t lead_time_days = 0;
  /// Monday 1 to Sunday 7.
  std::uint8_t day_of_week = 1;
  std::optional<std::string> event;
  std::vector<std::string> notes;

  bool operator==(const DemandSignal&) const = default;
};

}  // namespace belvora::model
