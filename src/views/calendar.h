#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/fields.h"
#include "model/market_view.h"

namespace belvora::views {

/// The most nights that the price calendar and the board show.
inline constexpr std::int64_t kMostNights = 500;

/// What the newest pass says of one room class of a house on one night.
struct CalendarRow {
  Date date;
  /// Monday 1 to Sunday 7.
  int dow = 1;
  std::int64_t lead_days = 0;
  std::optional<Cents> own;
  bool own_is_override = false;

  // The market that the recommendation was measured in, whatever scope was asked for.
  std::optional<Cents> cheapest;
  std::optional<Cents> p25;
  std::optional<Cents> median;
  std::optional<Cents> p75;
  std::optional<Cents> max;
  std::int64_t n = 0;
  double sold_out_ratio = 0;

  // The own price's position in the scope that was asked for.
  std::optional<std::int64_t> rank;
  std::optional<double> percentile;
  std::optional<Cents> vs_median;
  std::optional<Cents> vs_cheapest;

  // The recommendation.
  std::optional<model::PriceAction> action;
  Cents delta;
  std::optional<Cents> target;
  double confidence = 0;
  model::Severity severity = model::Severity::kGreen;
  Cents opportunity;
  std::optional<std::string> reason;
  std::optional<model::PriceBasis> basis;
  std::optional<Cents> rule_price;
  std::optional<std::int64_t> available;
  std::optional<std::int64_t> total;
  std::optional<double> expected_occupancy;
  std::optional<model::Standing> standing;

  // The town's demand.
  double pressure = 0;
  double price_index = 1;
  Cents competitor_drift;
  std::optional<std::string> event;

  static constexpr auto fields() {
    using json::field;
    using R = CalendarRow;
    return json::record(
        "CalendarRow", field("date", &R::date), field("dow", &R::dow),
        field("lead_days", &R::lead_days), field("own", &R::own),
        field("own_is_override", &R::own_is_override), field("cheapest", &R::cheapest),
        field("p25", &R::p25), field("median", &R::median), field("p75", &R::p75),
        field("max", &R::max), field("n", &R::n), field("rank", &R::rank),
        field("percentile", &R::percentile), field("vs_median", &R::vs_median),
        field("vs_cheapest", &R::vs_cheapest), field("action", &R::action),
        field("delta", &R::delta), field("target", &R::target), field("confidence", &R::confidence),
        field("severity", &R::severity), field("opportunity", &R::opportunity),
        field("reason", &R::reason), field("basis", &R::basis), field("rule_price", &R::rule_price),
        field("available", &R::available), field("total", &R::total),
        field("expected_occupancy", &R::expected_occupancy), field("standing", &R::standing),
        field("sold_out_ratio", &R::sold_out_ratio), field("pressure", &R::pressure),
        field("price_index", &R::price_index), field("competitor_drift", &R::competitor_drift),
        field("event", &R::event));
  }
};

/// One row for each of the `days` nights from `today` on that has a position or a recommendation,
/// ascending.
std::vector<CalendarRow> join_rows(const model::MarketView& view, const std::string& house_key,
                                   RoomClass room_class, Date today, std::int64_t days);

}  // namespace belvora::views
