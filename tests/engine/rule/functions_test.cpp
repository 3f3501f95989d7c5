/*
 * Checks the SQL functions that pricing rules can call, by running real queries against a made-up
 * town and comparing the printed row. Money, dates and mathematics come first, then aggregates
 * over a group, then the functions that look at the night's offers. Unusable arguments mostly give
 * NULL rather than an error, so a rule can go on with other values. The last tests cover scope
 * lists, which are tried from left to right, and planning, where an unread market is replaced by
 * an invented one.
 */
#include "engine/rule/functions/probability.h"
#include "engine/rule/functions/registry.h"
#include "support/rule/rule_town.h"

namespace belvora::engine::rule {
namespace {

using test::RuleTown;
using testing::HasSubstr;

/// Expressions over tonight's row of `night`, and their values.
void expect_values(RuleTown& town,
                   std::initializer_list<std::pair<std::string, const char*>> cases) {
  for (const auto& [expressions, values] : cases) {
    // The row is compared as text with `|` between the values, so the type counts as well: 90.0 is
    // a real number, 1 an integer.
    EXPECT_EQ(town.query("SELECT " + expressions + " FROM night"), values) << expressions;
  }
}

TEST(Functions, ShapeMoney) {
  RuleTown town;
  // Halves round away from zero, so `euro(-0.5)` is -1. `undercut` finds the next whole euro
  // below, and a hair above 99 still counts as 99. When the bounds of `clamp` cross, the lower one
  // wins. `ends_in` goes down to the nearest number with that last digit, so 5 with a 9 gives -1.
  // Text such as '89.5' is not taken as a number, and `first_price` also skips 0.
  expect_values(
      town,
      {
          {"EURO(89.5), euro(-0.5), euro('89.5'), euro(1e999)", "90.0|-1.0|NULL|NULL"},
          {"undercut(99), undercut(99.4), undercut(99.0000000001)", "98.0|99.0|98.0"},
          {"pct(80, 12), pct(100, -10), pct(1, NULL)", "89.60000000000001|90.0|NULL"},
          {"clamp(250, 80, 180), clamp(50, 80, NULL), clamp(50, NULL, NULL), clamp(100, 120, 90)",
           "180.0|80.0|50.0|120.0"},
          {"round_to(122.5, 5), round_to(127.4, 0.5), round_to(123, -5)", "125.0|127.5|123.0"},
          {"ends_in(129.99, 9.9), ends_in(5, 9), ends_in(-3, 0), ends_in(1, 10), charm(123)",
           "129.0|-1.0|-10.0|NULL|119.0"},
          {"step_toward(100, 130, 10), step_toward(100, 50, -10), step_toward(NULL, 130, 1), "
           "step_toward(1, NULL, 1)",
           "110.0|90.0|130.0|NULL"},
          {"max_of(NULL, -3, '9'), min_of(9, NULL, 4), max_of(), \"first_price\"(0, '80', 55)",
           "-3.0|4.0|NULL|55.0"},
      });
}

TEST(Functions, ComputeWithDates) {
  RuleTown town;
  town.calendar = {{town.today, "Bau-Messe Österreich", "event", 1.2, "user"}};
  // `add_days` rounds 2.5 to 3 days. `same_day_last_year` goes back 364 days to keep the weekday,
  // so 29 February 2024 leads to 2 March 2023. A period includes both ends and may run over New
  // Year. Event patterns ignore case even for umlauts, `_` stands for one character rather than
  // one byte, and without `%` the whole label has to match.
  expect_values(
      town,
      {
          {"days_between('2027-01-06', '2026-12-24'), days_between(date, '2026-02-30')",
           "-13|NULL"},
          {"add_days('2026-12-30', 2.5), add_days(date, 100000), add_days('9999-12-31', 1)",
           "2027-01-02|NULL|9999-12-31"},
          {"weekday_of('2026-09-26'), weekday_of(' 2026-09-26'), month_of(date), year_of(date)",
           "6|NULL|3|2026"},
          {"iso_week_of('2027-01-01'), same_day_last_year('2024-02-29')", "53|2023-03-02"},
          {"in_period('2027-01-06', '12-20', '01-06'), in_period('01-07', '12-20', '01-06')",
           "1|0"},
          {"in_period(date, '3-2', '3-2'), in_period(date, '13-01', '12-31')", "1|NULL"},
          {"has_event(date, '%MESSE _STERREICH'), has_event(date, '%ö%ch%'), has_event(date, "
           "'messe')",
           "1|1|0"},
          {"has_event('2026-05-01', '%'), has_event(NULL, '%'), has_event(date, printf('%.201c', "
           "'%'))",
           "0|NULL|0"},
      });
}

TEST(Functions, DoMathematics) {
  RuleTown town;
  // Results outside the domain or too large become NULL. `littlewood(4, 80, 120)` compares tails
  // with 80 / 120 = 0.667: three or more guests have 0.762 and four or more 0.567, so the answer
  // is 3. `bucket` gives the position of the last limit reached, and a NULL limit keeps its place
  // in the count. `lerp` holds the end value beyond its range.
  expect_values(
      town,
      {
          {"sqrt(16), sqrt(-1), ln(0), exp(1000), log10(1000), power(0.5, 2), power(0, -1)",
           "4.0|NULL|NULL|NULL|3.0|0.25|NULL"},
          {"floor(9), ceil(9.2), trunc(-2.7), sign(-3), sign(0), logistic(0)",
           "9.0|10.0|-2.0|-1.0|0.0|0.5"},
          {"round(poisson_cdf(4, 3.7), 8), poisson_cdf(4, -1), poisson_cdf(0, 0), poisson_cdf(-1, "
           "3)",
           "0.43347012|0.0|1.0|NULL"},
          {"round(poisson_tail(4, 3.2), 7), poisson_tail(4, 0), poisson_tail(-1, 0)",
           "0.5665299|1.0|NULL"},
          {"round(normal_cdf(0, 0, 1), 10), round(normal_cdf(1.96, 0, 1), 3), normal_cdf(2, 2, 0)",
           "0.5000000005|0.975|1.0"},
          {"littlewood(4, 80, 120), littlewood(4, 120, 80), littlewood(4, 1, 1e9)", "3.0|0.0|21.0"},
          {"bucket(0.5, 0.3, NULL, 0.5, 0.7), bucket(NULL, 1), bucket()", "3|NULL|NULL"},
          {"lerp(5, 0, 100, 10, 200), lerp(15, 0, 100, 10, 200), lerp(5, 3, 100, 3, 200)",
           "150.0|200.0|100.0"},
      });
  // `query` hands back the error text in place of a row, so refusals can be compared like values.
  EXPECT_THAT(town.query("SELECT pi()"), HasSubstr("no such function: pi"));
  EXPECT_THAT(town.query("SELECT place_price('area', '', 'dz')"),
              HasSubstr("wrong number of arguments"));
  // Adding or removing a function means changing this number.
  EXPECT_EQ(functions::all().size(), 62);
}

TEST(Functions, LittlewoodIsTheLastRoomWhoseTailReachesTheRatio) {
  for (const double lambda : {0.5, 30.0, 999.0, 1'500.0}) {
    for (const double high : {1.5, 1e3, 1e9}) {
      // With a lower price of 1 the ratio is 1 / high. For a mean of 0.5 and a ratio of 0.667, one
      // or more guests have only 0.393, so the result is 0, whose tail is 1.
      const double rooms = functions::littlewood(lambda, 1, high);
      EXPECT_GE(functions::poisson_tail(lambda, rooms), 1 / high);
      EXPECT_LT(functions::poisson_tail(lambda, rooms + 1), 1 / high);
    }
  }
  // The rounded sum never reaches 1 here, so the search runs to its end.
  EXPECT_EQ(functions::littlewood(30, 1, 1e18), 100'000);
}

TEST(Functions, SummariseGroups) {
  RuleTown town;
  const auto over = [&](std::string aggregates, std::string values) {
    return town.query("SELECT " + aggregates + " FROM json_each('[" + values + "]')");
  };
  // Null and the text "7" are skipped, which leaves 1, 2, 3 and 10.
  EXPECT_EQ(over("median(value)", "1, 3, null, 2, \"7\", 10"), "2.5");
  EXPECT_EQ(over("median(value), stdev(value)", ""), "NULL|NULL");
  EXPECT_EQ(over("median(value), stdev(value)", "7"), "7.0|NULL");
  // Divides by n - 1: the squares add up to 32, and the root of 32 / 7 is 2.13809. That is also
  // why a single value has no deviation.
  EXPECT_EQ(over("round(stdev(value), 6)", "2, 4, 4, 4, 5, 5, 7, 9"), "2.13809");
  // Values between two entries are interpolated: 90 % of the four steps is 3.6, so 40 + 0.6 * 10 =
  // 46. A percentage below 0 counts as 0, and NULL means the median.
  EXPECT_EQ(over("percentile(value, 90), percentile(value, -5), percentile(value, NULL), "
                 "percentile(value, key * 25)",
                 "50, 10, 40, 20, 30"),
            "46.0|10.0|30.0|50.0");
  // Ten percent of eleven values takes one from each end, 1 and 100, and the mean of 2 to 10 is 6.
  // Even 99 leaves the middle value.
  EXPECT_EQ(over("trimmed_mean(value, 10), trimmed_mean(value, 99)",
                 "100, 9, 1, 8, 2, 7, 3, 6, 4, 5, 10"),
            "6.0|6.0");
}

/// Comparable are 90, 100 (area 7) and 110, 130 (area 8, about 1.1 and 3.3 km away).
void add_market(RuleTown& town) {
  const auto [lat, lon] = RuleTown::kCenter;
  town.add_rival(100_eur, {.name = "Gasthof Post", .lat = lat, .lon = lon, .is_compset = true});
  town.add_rival(90_eur, {.lat = lat, .lon = lon});
  town.add_rival(110_eur,
                 {.name = "STADTHOF", .area = 108, .lat = lat + 0.01, .lon = lon, .stars = 4});
  town.add_rival(130_eur, {.area = 108, .lat = lat + 0.03, .lon = lon});
  // These four each fall out of the comparison for one reason: kind, stars, taxes not included,
  // sold out. Some functions still count them.
  town.add_rival(70_eur, {.accommodation_type = 201});
  town.add_rival(200_eur, {.stars = 5});
  town.add_rival(60_eur).taxes_included = false;
  town.add_rival(50_eur, {.name = "Voller Hof"}).is_sold_out = true;
}

TEST(MarketFunctions, AnswerFromTheNightsOffers) {
  RuleTown town;
  add_market(town);
  // `nth_price` rounds its position, so 2.5 is the third price and 0.4 is none. `rank_of` looks
  // beyond the comparable houses: 60, 70 and 90 € are below 100 €, which makes it fourth. One sold
  // out of eight gives 0.125. An unknown scope such as `s7` is NULL, but an area without houses
  // counts 0. A pattern for rivals takes the cheapest bookable match.
  expect_values(
      town,
      {
          {"nth_price(date, room, 2.5), nth_price(' ' || date, ' DZ ', 1), nth_price(date, room, "
           "0.4), nth_price(date, room, 5)",
           "110.0|90.0|NULL|NULL"},
          {"nth_price(date, 'twin', 1), nth_price(date, 'single', 1), nth_price('soon', room, 1)",
           "NULL|NULL|NULL"},
          {"rank_of(date, room, 100), rank_of_in('a8', date, room, 111), rank_of('2030-01-01', "
           "room, 1)",
           "4|2|NULL"},
          {"houses_in('town', date, room), every_in('town', date, room), sold_out_in('town', date, "
           "room)",
           "4|7|0.125"},
          {"median_in('town', date, room), mean_in('town', date, room), quantile_in('town', date, "
           "room, 25)",
           "105.0|107.5|97.5"},
          {"cheapest_in('kany', date, room), dearest_in('s5', date, room), dearest_in('all', date, "
           "room)",
           "70.0|200.0|200.0"},
          {"share_below('a8', date, room, 130), price_at_share('town', date, room, 0.5), "
           "price_at_share('town', date, room, 0.51)",
           "0.5|100.0|110.0"},
          {"houses_in('s7', date, room), houses_in('a99', date, room), houses_in('compset + s4', "
           "date, room)",
           "NULL|0|2"},
          {"rival_price('%HOF%', date, room), rival_price('stadthof', date, room), "
           "rival_price('x', date, room)",
           "100.0|110.0|NULL"},
          {"scope_label('area, km2'), scope_label('?')", "07. Neubau, sonst Umkreis 2 km|NULL"},
      });
}

TEST(MarketFunctions, FallBackThroughAList) {
  RuleTown town;
  add_market(town);
  // The number is the position wanted and, unless a second one follows, also the fewest prices a
  // scope must have. The area has two, 2 km have three and the town four, so asking for the third
  // moves on to `km2`, and `1, 4` takes the cheapest of the town.
  const auto placed = [](std::string_view place) {
    return fmt::format("place_price({0}{1}), place_scope({0}{1}), place_n({0}{1})",
                       "'area, m2000, town', date, room, ", place);
  };
  expect_values(town,
                {
                    {placed("2"), "100.0|area|2"},
                    {placed("3"), "110.0|km2|3"},
                    {placed("1, 4"), "90.0|town|4"},
                    {placed("5"), "NULL|NULL|NULL"},
                    {"nth_price_in('a8, town', date, room, 2), median_in('s1, a8', date, room)",
                     "130.0|120.0"},
                    {"every_in('s1, area & s5 - city, k_apartment & s3', date, room)", "1"},
                });
}

TEST(MarketFunctions, PlanningMakesUpAnUnreadMarketOfAnySize) {
  RuleTown town;
  // Without a read there are no offers, so the functions answer NULL until planning is switched
  // on.
  town.reads.clear();
  expect_values(town,
                {{"nth_price(date, room, 1e12), cheapest_in('town', date, room)", "NULL|NULL"}});
  // Planning puts 100 € in place of the unread market. Any position finds that price, even 1e300,
  // yet the market counts as one offer, so 101 € ranks second.
  town.planning = true;
  expect_values(town, {
                          {"nth_price(date, room, 1e12), nth_price(date, room, 1e300), "
                           "cheapest_in('town', date, room)",
                           "100.0|100.0|100.0"},
                          {"place_scope('area, town', date, room, 1e12), place_n('area', date, "
                           "room, 3), rank_of(date, room, 101)",
                           "area|1|2"},
                      });
}

}  // namespace
}  // namespace belvora::engine::rule
