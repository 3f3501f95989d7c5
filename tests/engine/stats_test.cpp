/*
 * Checks the way from single offers to demand signals. Offers and the reads behind them become
 * market figures for each scope, the comp set is chosen among the hotels, and the figures of
 * several nights are weighed into a pressure with notes that explain it. The market tests collect
 * rows through offer and compute on demand through stat, so rows, reads and config may change
 * between two calls. The demand tests start from finished figures.
 */
#include "engine/demand/demand.h"
#include "engine/stats/comp_set.h"
#include "engine/stats/market_stats.h"
#include "support/log_capture.h"
#include "support/testing.h"

namespace belvora::engine {
namespace {

using model::Hotel;
using model::MarketStat;
using model::StatScope;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A Monday.
const Date kNight = "2026-03-02"_date;

class MarketStats : public ::testing::Test {
 protected:
  void offer(Hotel hotel, const std::vector<model::Rate>& rates) {
    // A house without a kind would not be comparable, so tests that do not care about it get 204.
    if (!hotel.accommodation_type) hotel.accommodation_type = 204;
    const auto shared = std::make_shared<const Hotel>(std::move(hotel));
    // Each rate is copied to receive the common night, while all rows of a call share one hotel,
    // which makes them count as one house.
    for (model::Rate rate : rates) {
      rate.stay_date = kNight;
      rows.push_back({rate, shared});
    }
  }

  MarketStat stat(StatScope scope,
                  decltype(&stats::compute_market) compute = stats::compute_market) {
    const rule::TownMarket offers(rows);
    const auto all = compute({offers, {&kNight, 1}, rule::scopes::ReadsByNight(reads), {}}, config);
    // The scope has to be among those computed, as the result is dereferenced without a check.
    return *std::ranges::find(all, scope, &MarketStat::scope);
  }

  model::EffectiveConfig config{.hotels = {{.area = 7}}};
  std::vector<model::MarketRow> rows;
  std::vector<model::LedgerRead> reads{{.stay_date = kNight, .complete = true}};
};

TEST_F(MarketStats, CountOnePriceForEachComparableHouse) {
  // Each house counts with its cheapest usable price. Sold-out rates are passed over, and so is a
  // price without taxes, which leaves 100, 200, 300 and 400 ct.
  offer({}, {{.price = 150_ct}, {.price = 100_ct}});
  offer({}, {{.price = 200_ct, .member_price = true}});
  offer({}, {{.price = 1_ct, .is_sold_out = true}, {.price = 300_ct}});
  offer({}, {{.price = 10_ct, .taxes_included = false}, {.price = 400_ct}});
  offer({}, {{.price = 2_ct, .is_sold_out = true}});
  offer({}, {{.price = 20_ct, .offer = RoomClass::kDorm}});
  offer({.accommodation_type = 201}, {{.price = 30_ct}});
  offer({.stars = 5}, {{.price = 40_ct}});
  offer({.is_subject = true}, {{.price = 3_ct}});
  offer({.active = false}, {{.price = 4_ct}});

  const MarketStat city = stat(StatScope::city());
  // The quartiles interpolate: 100 + 0.75 * 100 = 175. One of the five comparable houses has
  // nothing left, hence 0.2.
  EXPECT_EQ(city.figures, (model::Figures{4, true, 100_ct, 175_ct, 250_ct, 325_ct, 400_ct, 0.2}));
  // This list also takes dorm beds, other kinds and stars, and prices without taxes, so the fourth
  // house appears with 10 ct instead of 400. The subject and the inactive house stay out.
  EXPECT_THAT(city.every, ElementsAre(10_ct, 20_ct, 30_ct, 40_ct, 100_ct, 200_ct, 300_ct));
}

TEST_F(MarketStats, NarrowEachScopeToTheSetupsPlace) {
  config.market.focus_areas = {8};
  config.market.radius_m = 500;
  config.market.own_location = {48, 16};
  // 0.001 degrees of latitude are about 111 m and lie within the radius; the third offer is about
  // 11 km away and drops out of every scope, even the comp set. The second has no coordinates and
  // is kept.
  offer({.area = 7, .lat = 48.001, .lon = 16, .is_compset = true}, {{.price = 1_eur}});
  offer({.area = 8}, {{.price = 2_eur}});
  offer({.area = 7, .lat = 48.1, .lon = 16, .is_compset = true}, {{.price = 3_eur}});

  EXPECT_THAT(stat(StatScope::city()).prices, ElementsAre(1_eur, 2_eur));
  EXPECT_THAT(stat(StatScope::core()).prices, ElementsAre(2_eur));
  EXPECT_THAT(stat(StatScope::compset()).prices, ElementsAre(1_eur));
  EXPECT_THAT(stat(StatScope::of_area(7)).prices, ElementsAre(1_eur));
}

TEST_F(MarketStats, GiveNoQuantilesWhereTheReadsDoNotCoverTheScope) {
  offer({.area = 7}, {{.price = 1_eur}});
  // Area 7 is read completely, the town only in part. The city therefore reports the 40 houses
  // that the read announced and its cheapest price, but no median, which one known price cannot
  // support.
  reads = {{.stay_date = kNight, .houses = {.areas = {{7}}}, .complete = true, .listed = 1},
           {.stay_date = kNight,
            .houses = {.kinds = config.market.property_types},
            .frontier = 1_eur,
            .listed = 1,
            .total = 40}};

  EXPECT_EQ(stat(StatScope::of_area(7)).figures.median, 1_eur);
  EXPECT_EQ(stat(StatScope::city()).figures,
            (model::Figures{.n = 40, .complete = false, .cheapest = 1_eur}));
  EXPECT_EQ(stat(StatScope::city(), stats::compute_town_market).figures,
            (model::Figures{.n = 40, .complete = false}));
  // With no read at all, only the offers at hand can be counted.
  reads.clear();
  EXPECT_EQ(stat(StatScope::city()).figures,
            (model::Figures{.n = 1, .complete = false, .cheapest = 1_eur}));
}

TEST(CompSet, WidensUntilItHasEnoughAndTakesTheMostAlike) {
  std::vector<Hotel> hotels{
      {.key = "own", .area = 1, .lat = 48, .lon = 16, .stars = 3, .is_subject = true},
      {.key = "next door", .area = 1, .lat = 48, .lon = 16, .stars = 3},
      {.key = "unplaced b", .area = 1, .stars = 3},
      {.key = "unplaced a", .area = 1, .stars = 3},
      {.key = "closed", .area = 1, .stars = 3, .active = false},
      {.key = "focus", .area = 2, .lat = 48.001, .lon = 16, .stars = 3},
      {.key = "far", .area = 3, .lat = 49, .lon = 16, .stars = 3},
      {.key = "grand", .area = 1, .lat = 48, .lon = 16, .stars = 5},
  };
  for (Hotel& hotel : hotels) hotel.accommodation_type = 204;
  model::EffectiveConfig config;
  config.market.comparable_stars = {};
  // The search begins in the own area 1, goes on to the focus areas and then to the whole town.
  config.market.focus_areas = {2, 1};
  const auto of_size = [&](std::uint64_t wanted) {
    config.market.auto_compset_size = wanted;
    return stats::select_comp_set(hotels, config);
  };

  EXPECT_THAT(of_size(0), IsEmpty());
  // The own area has three candidates, enough for two places. Hotels without coordinates follow
  // the near ones and are ordered by key.
  EXPECT_THAT(of_size(2), ElementsAre("next door", "unplaced a"));
  // Four places need the focus area. Its house is only about 111 m away and so moves ahead of the
  // unplaced ones.
  EXPECT_THAT(of_size(4), ElementsAre("next door", "focus", "unplaced a", "unplaced b"));
  EXPECT_THAT(of_size(5), ElementsAre("next door", "focus", "unplaced a", "unplaced b", "far"));
  // The house with five stars comes last although it is next door, so likeness in stars outweighs
  // distance.
  EXPECT_EQ(of_size(9).back(), "grand");

  // A list set by hand is trimmed, freed of blanks and duplicates and kept in its order, whatever
  // the wanted size. A list of blanks alone counts as none, and the automatic choice returns.
  config.market.compset = {" b ", "", "a", "b"};
  EXPECT_THAT(of_size(1), ElementsAre("b", "a"));
  config.market.compset = {" "};
  EXPECT_THAT(of_size(1), ElementsAre("next door"));
}

class Demand : public ::testing::Test {
 protected:
  static MarketStat row(std::int64_t day, Cents median, double sold_out = 0) {
    return {.stay_date = kNight + day,
            .figures = {.n = 10, .median = median, .sold_out_ratio = sold_out}};
  }
  std::vector<model::DemandSignal> signals(const std::vector<MarketStat>& stats) {
    // Loading earlier medians always fails here, so each test also shows that signals come about
    // without them.
    const auto unreadable = [](StatScope) -> Result<demand::Medians> { return fail("locked"); };
    return demand::compute_demand({kNight, stats, previous, unreadable, events});
  }

  test::LogCapture log;
  std::vector<MarketStat> previous;
  std::vector<model::CalendarDay> events;
};

TEST_F(Demand, AddsUpItsPartsAndExplainsThem) {
  // The night 32 days after the Monday is a Friday. Its earlier median of 117.50 € makes the move
  // of 12.50 €.
  previous = {row(32, 11750_ct)};
  // The impact of 0.2 is below what is allowed and takes effect as 0.50.
  events = {{.date = kNight + 32, .label = "Ruhetag", .impact = 0.2}};
  const auto friday = signals({row(30, 100_eur), row(31, 100_eur), row(32, 130_eur, 0.5)}).back();

  // The baseline is the median of the other two nights, 100 €, so the index is 1.30. The parts add
  // up to about 0.738 before the event halves them.
  EXPECT_NEAR(friday.pressure, (0.28 + 0.17 + 0.2 + 0.18 * 28 / 57) * 0.5, 1e-9);
  EXPECT_THAT(friday.notes, ElementsAre("50% of 10 comparable rates sold out (+0.17)",
                                        "price index 1.30 vs 6-week baseline (+0.28)",
                                        "Freitag night (+0.20)", "32 days out (+0.09)",
                                        "market median moved +€\u200912.50 since the previous run",
                                        "Ruhetag (x0.50)"));
}

TEST_F(Demand, MeasuresANightAgainstTheNearestNightsLikeIt) {
  const auto index_of_first = [&](const std::vector<MarketStat>& stats) {
    return signals(stats).front().notes.at(1);
  };
  const auto weekend = {row(4, 300_eur), row(5, 300_eur), row(11, 300_eur), row(12, 300_eur),
                        row(18, 300_eur)};
  // The nine other nights are four at 80 € and five at 300 €, so their median is 300 and the index
  // 100 / 300 = 0.33. Counting the night itself would give 200 and 0.50.
  std::vector stats{row(0, 100_eur), row(1, 80_eur), row(2, 80_eur), row(22, 80_eur)};
  stats.insert(stats.end(), weekend);
  stats.push_back(row(3, 80_eur));
  EXPECT_EQ(index_of_first(stats), "price index 0.33 vs 6-week baseline (+0.00)");
  // Day 21 is a Monday like the first night and brings in the closer comparison, 100 / 80 = 1.25,
  // free of the dear weekends.
  stats.push_back(row(21, 80_eur));
  EXPECT_EQ(index_of_first(stats), "price index 1.25 vs same-weekday 6-week baseline (+0.25)");
  // Day 50 lies beyond six weeks, so the whole horizon serves, this time with the night itself:
  // the median of 100 and 300 is 200.
  EXPECT_EQ(index_of_first({row(0, 100_eur), row(50, 300_eur)}),
            "price index 0.50 vs whole-horizon baseline (+0.00)");
  EXPECT_TRUE(log.contains("could not read previous medians"));
}

TEST_F(Demand, FallsBackOnANarrowerScopeThatShowsHouses) {
  // A city without houses gives no signal at all, rather than a neutral one.
  const MarketStat empty_city{.stay_date = kNight};
  EXPECT_THAT(signals({empty_city}), IsEmpty());

  const MarketStat area{.stay_date = kNight, .scope = StatScope::of_area(7), .figures = {.n = 2}};
  const MarketStat compset{.stay_date = kNight, .scope = StatScope::compset(), .figures = {.n = 3}};
  // The comp set with its three houses is used, although the area with two stands before it. A
  // lone night has no baseline and is treated as index 1.00, which still adds 0.09.
  const auto notes = signals({empty_city, area, compset}).at(0).notes;
  EXPECT_EQ(notes.at(0), "0% of 3 comparable rates sold out (+0.00)");
  EXPECT_EQ(notes.at(1), "price index 1.00 vs no baseline baseline (+0.09)");
}

}  // namespace
}  // namespace belvora::engine
