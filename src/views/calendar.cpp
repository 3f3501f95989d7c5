/*
 * Builds the price calendar of one house and room class by looking up each night in the maps of a
 * market view. Position, recommendation and demand each fill their own group of fields, and what
 * is not found keeps the defaults of `CalendarRow`. The own price is settled last, because it
 * falls back from one source to the next.
 */
#include "views/calendar.h"

#include "util/lookup.h"

namespace belvora::views {
namespace {

void add_position(CalendarRow& row, const model::PricePosition& position) {
  row.own = position.own_rate;
  row.rank = position.rank;
  row.percentile = position.percentile;
  row.vs_median = position.vs_median;
  row.vs_cheapest = position.vs_cheapest;
}

void add_figures(CalendarRow& row, const model::Figures& figures) {
  row.cheapest = figures.cheapest;
  row.p25 = figures.p25;
  row.median = figures.median;
  row.p75 = figures.p75;
  row.max = figures.max;
  row.n = figures.n;
  row.sold_out_ratio = figures.sold_out_ratio;
}

void add_recommendation(CalendarRow& row, const model::Recommendation& recommendation) {
  row.action = recommendation.action;
  row.delta = recommendation.delta;
  row.target = recommendation.target_price;
  row.confidence = recommendation.confidence;
  row.severity = recommendation.severity;
  row.opportunity = recommendation.revenue_opportunity;
  if (!recommendation.reasons.empty()) row.reason = recommendation.reasons.front();
  row.basis = recommendation.basis;
  row.rule_price = recommendation.rule_price;
  row.available = recommendation.available;
  row.total = recommendation.total;
  row.expected_occupancy = recommendation.expected_occupancy;
  row.standing = recommendation.standing;
  // The market figures come only from the recommendation's standing; without one, `n` stays 0 and
  // the prices stay empty.
  if (row.standing && row.standing->market) add_figures(row, *row.standing->market);
}

void add_demand(CalendarRow& row, const model::DemandSignal& demand) {
  row.pressure = demand.pressure;
  row.price_index = demand.price_index;
  row.competitor_drift = demand.competitor_drift;
  row.event = demand.event;
}

}  // namespace

std::vector<CalendarRow> join_rows(const model::MarketView& view, const std::string& house_key,
                                   RoomClass room_class, Date today, std::int64_t days) {
  std::vector<CalendarRow> rows;
  // The end is exclusive: 7 days cover `today` to `today + 6`, and a count of zero or less gives
  // no rows.
  for (model::RoomNight key{house_key, today, room_class}; key.stay_date < today + days;
       ++key.stay_date) {
    const auto* position = util::find_in(view.positions, key);
    const auto* recommendation = util::find_in(view.recommendations, key);
    // Must come before the row is added. Demand or a keyed-in price alone does not make a row.
    if (!position && !recommendation) continue;

    CalendarRow& row = rows.emplace_back();
    row.date = key.stay_date;
    row.dow = row.date.iso_weekday();
    row.lead_days = row.date - today;
    if (position) add_position(row, *position);
    if (recommendation) add_recommendation(row, *recommendation);
    // Demand is looked up by date alone, so it does not depend on the house or the room class.
    if (const auto* demand = util::find_in(view.demand, row.date)) add_demand(row, *demand);

    const auto keyed_in = util::value_in(view.overrides, key);
    if (!row.own) row.own = util::value_in(view.own_rates, key);
    if (!row.own) row.own = keyed_in;
    // Compares values, not sources: a position's own rate of 120 counts as an override if 120 was
    // also keyed in, but not if 110 was.
    row.own_is_override = keyed_in && row.own == keyed_in;
  }
  return rows;
}

}  // namespace belvora::views
