#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "json/fields.h"
#include "market/town.h"
#include "model/market_row.h"
#include "model/market_stat.h"
#include "model/property_setup.h"
#include "model/recommendation.h"
#include "sqlite/connection.h"

namespace belvora::views {

/// How far the reads of a night answer one set of houses.
struct SetRead {
  bool read = false;
  bool whole = false;
  /// The houses that the site reported.
  std::optional<std::int64_t> total;
  std::optional<UtcTime> read_at;

  static constexpr auto fields() {
    using json::field;
    return json::record("SetRead", field("read", &SetRead::read), field("whole", &SetRead::whole),
                        field("total", &SetRead::total), field("read_at", &SetRead::read_at));
  }
};

/// A competitor's offer, with what the house's pricing makes of it.
struct CompetitorRow : model::MarketRow {
  std::optional<std::string> area_name;
  std::optional<double> distance_km;
  /// Lies in the market that the rule priced the night against.
  bool in_rule = false;
  bool comparable = false;
  bool plausible = true;
  /// Can be booked at a price.
  bool counted = false;

  static constexpr auto fields() {
    using json::field;
    using R = CompetitorRow;
    using H = model::Hotel;
    constexpr auto of_hotel = [](std::string_view key, auto member) {
      return json::computed(key, [member](const R& row) { return *row.hotel.*member; });
    };
    return json::record(
        "CompetitorRow", of_hotel("hotel_key", &H::key), of_hotel("name", &H::name),
        of_hotel("area", &H::area), field("area_name", &R::area_name), of_hotel("stars", &H::stars),
        of_hotel("review_score", &H::review_score), of_hotel("review_count", &H::review_count),
        of_hotel("is_subject", &H::is_subject), of_hotel("is_compset", &H::is_compset),
        of_hotel("page_name", &H::page_name), field("source", &R::source),
        field("price", &R::price), field("price_before", &R::price_before),
        field("taxes_included", &R::taxes_included), field("offer", &R::offer),
        field("meal_plan", &R::meal_plan), field("cancel_policy", &R::cancel_policy),
        field("rooms_left", &R::rooms_left), field("member_price", &R::member_price),
        field("is_sold_out", &R::is_sold_out), field("read_at", &R::read_at),
        field("distance_km", &R::distance_km), field("in_rule", &R::in_rule),
        field("comparable", &R::comparable), field("plausible", &R::plausible),
        field("counted", &R::counted));
  }
};

struct CompetitorList {
  /// Cheapest first, then by name.
  std::vector<CompetitorRow> rows;
  /// The rule's market in German words.
  std::string market;
  SetRead rule;
  /// The same kinds of houses in the whole town.
  SetRead town;
  /// The percent at which the room class is placed in this market.
  int step = 100;

  static constexpr auto fields() {
    using json::field;
    using L = CompetitorList;
    return json::record("CompetitorList", field("rows", &L::rows), field("market", &L::market),
                        field("rule", &L::rule), field("town", &L::town), field("step", &L::step));
  }
};

struct NightRequest {
  const model::EffectiveConfig& house;
  Date night;
  /// Chooses the recommendation, the floor and the step. The offers are always for two guests.
  RoomClass room_class = RoomClass::kDouble;
  model::StatScope scope;
};

/// One night's market as one house sees it. `recommendations` are the current ones.
Result<CompetitorList> night_list(sqlite::Connection& db, const market::Town& town,
                                  std::span<const model::Recommendation> recommendations,
                                  const NightRequest& request);

}  // namespace belvora::views
