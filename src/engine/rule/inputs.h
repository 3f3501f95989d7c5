#pragma once

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/rule/town_market.h"
#include "market/town.h"
#include "model/calendar.h"
#include "model/market_stat.h"
#include "model/own_house.h"
#include "model/property_setup.h"
#include "model/reads.h"
#include "pricing/curve.h"

namespace belvora::engine::rule {

/// What a rule gives a price for: one priced room class on one night.
struct NightToPrice {
  Date date;
  RoomClass room = RoomClass::kDouble;

  /// A read of this night for the class's guests.
  [[nodiscard]] model::ReadNeed need(model::Filter houses,
                                     std::optional<model::PartialWalk> walk) const {
    return {date, static_cast<std::uint8_t>(guests_of_class(room)), std::move(houses), walk};
  }

  auto operator<=>(const NightToPrice&) const = default;
};

template <typename T>
using ByNight = std::map<NightToPrice, T>;

/// The rooms of a class as the hotel system last reported them. A total below 1 counts as no
/// report.
struct Stock {
  std::int64_t available = 0;
  std::int64_t total = 0;
  UtcTime read_at;
};

/// What is known of the nights of one configured house.
struct OwnHouse {
  /// `HotelConfig::key`.
  std::string key;
  /// The IST.
  ByNight<Cents> prices;
  ByNight<Stock> stock;
  /// The targets of the previous pass.
  ByNight<Cents> last_prices;

  [[nodiscard]] std::optional<Cents> price_on(NightToPrice night) const;
  [[nodiscard]] std::optional<Cents> last_price_on(NightToPrice night) const;
  [[nodiscard]] std::optional<Stock> stock_on(NightToPrice night) const;
};

/// Everything that pricing one house reads. It is borrowed for each call; a `Situation` keeps
/// nothing of it but a share in `market`.
struct SituationInputs {
  /// From `property_config`: the house to price is its `primary_hotel`.
  const model::EffectiveConfig& config;
  const market::Town& town;
  /// Stamped on the recommendations.
  UtcTime now;
  Date today;
  /// Local, 0 to 23.
  int hour = 0;
  /// Ascending. Those before `today` are not priced.
  std::span<const Date> nights;
  /// Never null.
  std::shared_ptr<const TownMarket> market;
  /// The figures of the house's comparison market, for each priced class. Only scope city is read.
  std::span<const model::MarketStat> stats;
  std::span<const model::DemandSignal> demand;
  /// This house and the others. One that is missing has no prices and no stock.
  std::span<const OwnHouse> houses;
  /// The house's own, as are `pace` and `digests`.
  std::span<const pricing::CurvePoint> curve = pricing::kDefaultCurve;
  std::span<const model::PaceRow> pace;
  std::span<const model::DigestRow> digests;
  std::span<const model::CalendarDay> calendar;
  /// The strongest calendar entry of each night that has one.
  std::span<const model::CalendarDay> events;
  /// The two-guest reads that are still current. They count for every room class.
  std::span<const model::LedgerRead> reads;
  /// Asks for `RuleResult::excerpt`.
  bool describe = false;
  /// The rule runs only to learn what must be read: an unread market answers with made-up prices.
  bool planning = false;
  std::chrono::milliseconds time_limit{2'500};

  [[nodiscard]] const config::HotelConfig& house() const { return config.primary_hotel; }
  [[nodiscard]] std::string_view rule() const { return house().strategy.sql; }
  [[nodiscard]] const OwnHouse& own_house(std::string_view key) const;
  /// The rows of `stats` of scope city that count at least one house.
  [[nodiscard]] ByNight<const model::MarketStat*> city_stats() const;
  /// A neutral one for a night that has none.
  [[nodiscard]] const model::DemandSignal& demand_on(Date night) const;
};

}  // namespace belvora::engine::rule
