/*
 * Checks how join_rows builds one house's calendar from the separate maps of a market view, and
 * how a row is written as JSON. The maps share a key of house, date and room class. Tests fill a
 * few entries and read the joined rows back through rows_of, which fixes the house, the class and
 * the first night.
 */
#include "views/calendar.h"

#include <gtest/gtest.h>

#include "json/codec.h"
#include "support/testing.h"

namespace belvora::views {
namespace {

using namespace test;

const Date kSunday = "2026-03-15"_date;
const model::RoomNight kNight{"sonne", kSunday, RoomClass::kDouble};

std::vector<CalendarRow> rows_of(const model::MarketView& view, std::int64_t days = kMostNights) {
  return join_rows(view, "sonne", RoomClass::kDouble, kSunday, days);
}

TEST(Calendar, ShowsTheHousesNightsOfThatClassWithinTheSpan) {
  model::MarketView view;
  // Indexing alone creates a default entry, and its presence is enough to give the night a row.
  for (const int lead : {-1, 0, 4}) view.positions[{"sonne", kSunday + lead, RoomClass::kDouble}];
  for (const int lead : {0, 2, 5}) {
    view.recommendations[{"sonne", kSunday + lead, RoomClass::kDouble}];
  }
  view.recommendations[{"mond", kSunday + 1, RoomClass::kDouble}];
  view.recommendations[{"sonne", kSunday + 1, RoomClass::kSingle}];
  // An own rate makes no row by itself, so lead 3 stays out. Lead 5 is missing because five nights
  // run from 0 to 4.
  view.own_rates[{"sonne", kSunday + 3, RoomClass::kDouble}] = 90_eur;

  std::vector<std::int64_t> leads;
  for (const auto& row : rows_of(view, 5)) leads.push_back(row.lead_days);
  EXPECT_EQ(leads, (std::vector<std::int64_t>{0, 2, 4}));
}

TEST(Calendar, TakesTheOwnPriceFromThePositionThenThePassThenTheOverride) {
  model::MarketView view;
  // The steps below add to the same view, so their order matters. A missing price reads as zero
  // here.
  const auto own = [&] {
    const auto row = rows_of(view).at(0);
    return std::pair(row.own.value_or(Cents()), row.own_is_override);
  };
  view.positions[kNight];
  EXPECT_EQ(own(), std::pair(Cents(), false));
  view.overrides[kNight] = 80_eur;
  EXPECT_EQ(own(), std::pair(80_eur, true));
  view.own_rates[kNight] = 90_eur;
  EXPECT_EQ(own(), std::pair(90_eur, false));
  // The price now comes from the position, yet it equals the override of 80 and so is flagged as
  // one.
  view.positions[kNight].own_rate = 80_eur;
  EXPECT_EQ(own(), std::pair(80_eur, true));
}

TEST(Calendar, WritesEveryMemberOfANightThatHasOnlyAPosition) {
  model::MarketView view;
  view.positions[kNight] = {
      .rank = 3, .percentile = 0.25, .vs_median = -5_eur, .vs_cheapest = 7_eur};
  // Amounts are written in cents, so -5 euros becomes -500, and absent values appear as null
  // instead of being dropped.
  EXPECT_EQ(json::to_text(rows_of(view).at(0)),
            R"({"date":"2026-03-15","dow":7,"lead_days":0,"own":null,"own_is_override":false,)"
            R"("cheapest":null,"p25":null,"median":null,"p75":null,"max":null,"n":0,"rank":3,)"
            R"("percentile":0.25,"vs_median":-500,"vs_cheapest":700,"action":null,"delta":0,)"
            R"("target":null,"confidence":0.0,"severity":"green","opportunity":0,"reason":null,)"
            R"("basis":null,"rule_price":null,"available":null,"total":null,)"
            R"("expected_occupancy":null,"standing":null,"sold_out_ratio":0.0,"pressure":0.0,)"
            R"("price_index":1.0,"competitor_drift":0,"event":null})");
}

}  // namespace
}  // namespace belvora::views
