/*
 * Checks the SQL tables that a pricing rule queries, the reads it asks for and the excerpt that
 * explains its result. Each test sets up a RuleTown with nights, houses, rivals, digests or
 * settings and then runs a query or a rule on it. Rows are compared as text, with columns joined
 * by bars and rows by line breaks, so a changed column order breaks these tests as well. Unless a
 * test says otherwise, today is Monday, 2026-03-02.
 */
#include "engine/rule/price/excerpt.h"
#include "engine/rule/situation/tables.h"
#include "support/rule/rule_town.h"

namespace belvora::engine::rule {
namespace {

using test::RuleTown;
using testing::HasSubstr;
using enum RoomClass;

TEST(Situation, HasTwelveTablesAndFillsThoseThatTheRuleNames) {
  RuleTown town;
  town.populate(10, 7);
  // Table names count in any letter case and even inside a comment, but only as whole words:
  // my_market does not fill market.
  const auto inputs = town.inputs("-- my_market, RIVAL, house_night");
  auto named = test::must(situation::build(inputs, situation::Tables::kNamedByRule));
  auto all = test::must(situation::build(inputs, situation::Tables::kAll));
  std::string layout;
  for (const auto& table : situation::tables()) {
    const std::string count = fmt::format("SELECT count(*) FROM {}", table.name);
    EXPECT_GT(test::must(all.db.one<int>(count)), 0) << table.name;
    layout += fmt::format("{} {}: {}, ", table.name, table.columns.size(),
                          test::must(named.db.one<int>(count)));
  }
  // Each entry gives the columns and then the rows of the sparse build. The tables night and hotel
  // are filled without being named. Seven nights of three rooms make 21 rows in night, and ten
  // rivals on each of them make 210. The zeros come from the sparse build alone, since the loop
  // finds rows in every table of the full one.
  EXPECT_EQ(
      layout,
      "night 83: 21, market 21: 0, rival 29: 210, hotel 34: 1, house 14: 0, house_night 8: 42, "
      "hist 15: 0, closed 14: 0, pace 6: 0, curve 2: 0, calendar 6: 0, unit 11: 0, ");
  EXPECT_EQ(town.query("SELECT sql FROM sqlite_master WHERE name IN ('curve', 'pace_ix1', "
                       "'rival_ix3') ORDER BY name"),
            "CREATE TABLE curve (point INTEGER NOT NULL, usual_share REAL, PRIMARY KEY (point)) "
            "WITHOUT ROWID\n"
            "CREATE INDEX pace_ix1 ON pace(date, room)\nCREATE INDEX rival_ix3 ON rival(key)");
}

TEST(Situation, ANightOfWhichNothingIsKnownIsNeutral) {
  RuleTown town;
  // Yesterday gets no row, so only the leap day 729 days ahead comes back. Its counterpart a year
  // earlier is 2027-03-02, 364 days before, so that the weekday stays the same.
  town.nights = {town.today - 1, "2028-02-29"_date};
  // The band is drawn in to whole euros: 89.40 € rises to 90 € and 150.99 € falls to 150 €. The
  // exact limits follow in columns of their own.
  town.house().rooms[0].floor = 8'940_ct;
  town.house().rooms[0].ceiling = 15'099_ct;
  town.house().band_enforced = true;
  EXPECT_EQ(town.query("SELECT * FROM night"),
            "2028-02-29|double|2|2|Di|0|29|2|2028|1|9|60|29|1|729|2026-03-02|10|"
            "NULL|1.0|NULL|0|0|0|NULL|NULL|NULL|NULL|0.5|0.0|1.0|0.0|"
            "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|10|1|"
            "NULL|NULL|NULL|NULL|NULL|NULL|NULL|90.0|150.0|89.4|150.99|16.0|"
            "0|0|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0|NULL|NULL|0|NULL|NULL|"
            "2027-03-02|NULL|NULL|NULL|NULL");
}

TEST(Situation, ANightKnowsItsCalendar) {
  RuleTown town;
  town.nights = util::horizon_dates(town.today, 6);
  // Of two holidays on one day the one with the larger impact gives the name, so Stark hides
  // Schwach. On Thursday the own event outweighs Fest as the event, while Fest remains the
  // holiday.
  town.calendar = {{town.today, "Ferien", "school", 1.05, "school"},
                   {town.today + 1, "Schwach", "holiday", 1.1, "online"},
                   {town.today + 1, "Stark", "holiday", 1.2, "online"},
                   {town.today + 3, "Fest", "holiday", 1.1, "online"},
                   {town.today + 3, "Messe", "own", 1.5, "user"}};
  // The next event is counted from the night itself, hence 0 days on Tuesday, and passes over
  // school holidays. Bridge days are Monday before the Tuesday holiday, Wednesday between two
  // holidays and Friday after the Thursday one. Friday and Saturday are the weekend, and after the
  // last event the columns are NULL.
  EXPECT_EQ(
      town.query("SELECT weekday_name, is_weekend, event, holiday, school_holiday, is_bridge_day, "
                 "next_event, next_event_days, next_holiday FROM night"),
      "Mo|0|Ferien|NULL|1|1|Stark|1|Stark\nDi|0|Stark|Stark|0|0|Stark|0|Stark\n"
      "Mi|0|NULL|NULL|0|1|Messe|1|Fest\nDo|0|Messe|Fest|0|0|Messe|0|Fest\n"
      "Fr|1|NULL|NULL|0|1|NULL|NULL|NULL\nSa|1|NULL|NULL|0|0|NULL|NULL|NULL");
  EXPECT_EQ(town.query("SELECT * FROM calendar WHERE kind = 'own'"),
            "2026-03-05|Messe|own|1.5|user|3");
}

TEST(Situation, ANightKnowsItsPaceAndHistory) {
  RuleTown town;
  const Date night = town.today + 5;
  town.nights = {night};
  town.demand = {{.stay_date = night, .pressure = 0.75, .competitor_drift = -250_ct}};
  // Six of ten rooms left make an occupancy of 0.4. The usual course still adds 0.8 - 0.624 =
  // 0.176 from here, so 0.576 is expected at the end and 1.76 rooms are left to sell.
  town.houses[0].stock[{night, kDouble}] = {.available = 6, .total = 10};
  town.houses[0].prices[{night, kDouble}] = 8'950_ct;
  town.houses[0].last_prices[{night, kDouble}] = 91_eur;
  // Pickup is the earlier availability less today's: 7 - 6 = 1 since yesterday and 5 - 6 = -1 over
  // the week. Last year's night lies 364 days back and has two digests; the one read on the night
  // itself counts, not the 1 € of the day before.
  town.digests = {
      {"", town.today - 1, night, kDouble, 88_eur, 87_eur, 7, 10, 101_eur, 71_eur, 9, 81_eur,
       121_eur, 0.5},
      {"", town.today - 7, night, kDouble, 86_eur, 85_eur, 5, 10, 102_eur, {}, 0, {}, {}, 0},
      {.read_date = night - 365, .stay_date = night - 364, .ist = 1_eur},
      {"",
       night - 364,
       night - 364,
       kDouble,
       77_eur,
       78_eur,
       2,
       10,
       103_eur,
       73_eur,
       4,
       {},
       {},
       0}};

  // Five days ahead 78 % is usually in, of the 80 % that this pressure fills.
  EXPECT_EQ(town.query("SELECT drift, rooms_booked, occupancy, round(usual_occupancy, 6), "
                       "round(expected_occupancy, 6), round(demand_left, 6), behind_curve, "
                       "ahead_of_curve, pickup_1d, pickup_7d FROM night"),
            "-2.5|4|0.4|0.624|0.576|1.76|1|0|1|-1");
  EXPECT_EQ(
      town.query("SELECT ist_yesterday, soll_yesterday, median_yesterday, cheapest_yesterday, "
                 "ist_week_ago, median_week_ago, last_year_occupancy, last_year_ist, "
                 "last_year_median, last_year_cheapest FROM night"),
      "88.0|87.0|101.0|71.0|86.0|102.0|0.8|77.0|103.0|73.0");
  EXPECT_EQ(town.query("SELECT * FROM hist WHERE days_ago <> 7"),
            "2026-03-07|double|2026-03-01|1|88.0|87.0|7|10|0.3|9|71.0|81.0|101.0|121.0|0.5");
  // A past night goes to this table instead of hist. It lies 359 days before today, as the night
  // asked for is still 5 days ahead.
  EXPECT_EQ(town.query("SELECT * FROM closed"),
            "2025-03-08|double|6|3|359|0.8|2|10|77.0|78.0|4|73.0|103.0|0.0");
  EXPECT_EQ(town.query("SELECT * FROM house_night"), "900|2026-03-07|double|89.5|91.0|10|6|0.4");
}

TEST(Situation, RivalsAreJudgedByTheHeader) {
  RuleTown town;
  town.houses[0].prices[{town.today, kDouble}] = 110_eur;
  // The header narrows the market to area 7. The rivals fail one condition each: this price is
  // implausibly low, others are a dorm bed, in another area or sold out.
  town.add_rival(15_eur);
  town.add_rival(100_eur, {.is_compset = true});
  town.add_rival(100_eur);
  town.add_rival(130_eur);
  town.add_rival(40_eur).offer = kDorm;
  town.add_rival(80_eur, {.area = 108, .accommodation_type = 208});
  town.add_rival(90_eur, {.stars = 5}).is_sold_out = true;
  town.add_rival(95_eur, {.active = false});
  town.add_rival(96_eur, {.key = "booking:900", .is_subject = true});
  const std::string header = "-- @areas 7\n";

  // The inactive house and the subject itself have no row. Equal prices share a rank and the next
  // one skips: 15, 40, 100, 100 and 130 € rank 1, 2, 3, 3 and 5. Among comparable prices 130 € is
  // third. The median of 100 € puts the first rival at -0.85.
  EXPECT_EQ(town.query(header + "SELECT key, comparable, plausible, rank, rank_comparable, "
                                "round(vs_median, 2) FROM rival ORDER BY key"),
            "1|1|0|1|NULL|-0.85\n2|1|1|3|1|0.0\n3|1|1|3|1|0.0\n4|1|1|5|3|0.3\n"
            "5|0|1|2|NULL|-0.6\n6|0|1|NULL|NULL|-0.2\n7|0|1|NULL|NULL|-0.1");
  // The comparable prices are 100, 100 and 130 €. Quantiles interpolate between neighbours: p75
  // lies at position 1.5 and is 115, p90 at 1.8 and is 124. The own 110 € ranks fifth, since four
  // of all offered prices are lower, implausible and dorm prices included.
  EXPECT_EQ(town.query(header + "SELECT n, every_n, cheapest, p75, p90, mean, rank_ist, area_n, "
                                "compset_median FROM night"),
            "3|5|100.0|115.0|124.0|110.0|5|3|100.0");
  EXPECT_EQ(town.query(header + "SELECT group_concat(scope || ':' || n, ' ') FROM market"),
            "a7:3 a8:1 area:3 city:4 compset:1 k_hotel:3 s3:3 s5:0 town:3");
  // The deviation divides by n - 1: 600 / 2 = 300, whose root is 17.32. p3 and p4 are the third
  // and fourth cheapest price, so p4 is NULL with three prices.
  EXPECT_EQ(town.query(header + "SELECT label, stdev, sold_out_share > 0, p3, p4 FROM market WHERE "
                                "scope IN ('town', 's5')"),
            "5-Sterne-Häuser|NULL|1|NULL|NULL\n07. Neubau|17.32|1|130.0|NULL");
}

TEST(Situation, HousesFallBackOnTheirListing) {
  RuleTown town;
  // Without the town's coordinates and the house's area, only the listings added further down can
  // place the house. The first query runs before they exist and finds NULL.
  town.town.set_coordinates({});
  town.house().area.reset();
  town.house().units = {{.id = "u"}};
  town.settings.pricing.min_move = 0_ct;
  town.settings.hotels.push_back(
      {.id = "zwei", .name = "Zwei", .active = false, .area = 108, .booking_id = "901"});
  EXPECT_EQ(town.query("SELECT lat, distance_km FROM house WHERE is_me"), "NULL|NULL");

  // The listings are tied to the houses by booking id. One degree of latitude between them gives
  // the 111.2 km. The inactive second house is still shown.
  town.add_rival(1_eur, {.key = "booking:900", .area_name = "Am Ring", .lat = 48, .lon = 16});
  town.add_rival(1_eur, {.key = "booking:901", .lat = 49, .lon = 16});
  EXPECT_EQ(
      town.query(
          "SELECT key, is_me, active, area_name, market_id, round(distance_km, 1) FROM house"),
      "900|1|1|NULL|900|0.0\nzwei|0|0|08. Josefstadt|901|111.2");
  EXPECT_EQ(
      town.query("-- @name Probe\nSELECT * FROM hotel"),
      "900|Haus am Ring|3.0|NULL|Am Ring|900|Wien|at|EUR|48.0|16.0|0|10|0|55.0|79.0|95.0|"
      "65.0|89.0|110.0|NULL|NULL|NULL|12.0|16.0|20.0|0.01|200.0|-1.2|180|2026-03-02|10|1|Probe");
  EXPECT_EQ(town.query("SELECT * FROM unit"),
            "u|apartment|Apartment|4|1|triple|15.0|20.0|0.0|0.0|");
}

/// The filters that a rule needs read, each with how far.
std::string needs_of(RuleTown& town, std::string_view rule) {
  std::string text;
  // The merge leaves one entry where needs overlap. A need with a walk prints the listed count and
  // the frontier in cents, such as 200/30001; one without prints its filter alone.
  for (const auto& need : model::merge_read_needs(town.price(rule).result.needs)) {
    text += (text.empty() ? "" : ", ") + houses_key(need.houses);
    if (need.walk) text += fmt::format(" to {}/{}", need.walk->listed, need.walk->frontier.value);
  }
  return text;
}

TEST(Needs, FollowFromWhatTheRuleReads) {
  RuleTown town;
  town.add_rival(100_eur,
                 {.name = "Stadthof", .area = 108, .accommodation_type = 216, .is_compset = true});
  // The least that a rule with this header asks for, whatever its query reads.
  const std::string first_pages = "k204|a108 to 200/0";
  // A name inside a comment asks for nothing, and a rule that cannot run asks for no more than the
  // first pages. A full read of the same filter swallows them, as with MEDIAN. The pattern '%HOF'
  // finds Stadthof in any letter case and asks for its kind and area only. A name taken from a
  // column is not known beforehand, so every house is needed.
  const std::pair<const char*, std::string> cases[] = {
      {"standard /* median */", first_pages},
      {"nonsense + median", first_pages},
      {"first_price(ist, MEDIAN)", "k204|a108"},
      {"rank_ist", first_pages + ", *|a108"},
      {"(SELECT count(*) FROM rival)", first_pages + ", *|*"},
      {"demand_left", first_pages + ", k204+208+216+219|*"},
      {"compset_n + area_n", first_pages + ", k216|a108, k204|a107"},
      {"rival_price( '%HOF', date, room)", first_pages + ", k216|a108"},
      {"rival_price('nobody', date, room)", first_pages},
      {"rival_price(event, date, room)", first_pages + ", *|*"},
  };
  for (const auto& [price, needs] : cases) {
    const auto rule = fmt::format(
        "-- @kinds hotel\n-- @areas 8\nSELECT date, room, {} AS price FROM night n", price);
    EXPECT_EQ(needs_of(town, rule), needs) << price;
  }
  // A radius cannot be expressed in areas, so the filter opens to the whole town.
  EXPECT_EQ(needs_of(town, "-- @kinds any\n-- @areas 8\n-- @radius 2\nSELECT median FROM night"),
            "*|*");
  EXPECT_EQ(needs_of(town, ""), "k204+208+216+219|* to 200/0");
}

TEST(Needs, GrowWithEveryQuestionThatTheReadsDoNotCover) {
  RuleTown town;
  for (const Cents price : {130_eur, 140_eur, 150_eur}) town.add_rival(price);
  // Half of this frontier is 149.99 €, so the read vouches for 130 and 140 € but just misses 150
  // €.
  town.reads = {{.stay_date = town.today, .frontier = 29'999_ct, .listed = 250}};
  // A price beyond that depth asks for a frontier of twice the price plus one cent: 150 € gives
  // 30001. A fourth price does not exist, so 100 more houses than the 250 listed are asked for.
  // Arguments of first_price after the one that answers ask for nothing. Of several questions the
  // farthest counts, and the rule's own price of 180 € is such a question too.
  const std::pair<const char*, const char*> cases[] = {
      {"nth_price(date, room, 2)", "*|* to 200/0"},
      {"nth_price(date, room, 3)", "*|* to 200/30001"},
      {"first_price(nth_price(date, room, 4), 100)", "*|* to 350/0"},
      {"first_price(100, median_in('a7', date, room))", "*|* to 200/0"},
      {"median_in('a7', date, room)", "*|a107, *|* to 200/0"},
      {"100 + rank_of(date, room, 160) + rank_of(date, room, 170)", "*|* to 200/34001"},
      {"180", "*|* to 200/36001"},
  };
  for (const auto& [price, needs] : cases) {
    const auto rule =
        fmt::format("-- @kinds any\nSELECT date, room, {} AS price FROM night", price);
    EXPECT_EQ(needs_of(town, rule), needs) << price;
  }
}

TEST(Excerpt, ShowsTheTablesAndTheRule) {
  RuleTown town;
  town.describe = true;
  town.hour = 7;
  // The bar in the name would split a Markdown cell, so the excerpt has to escape it.
  town.add_rival(8'960_ct, {.name = "A|B"});
  const std::string text = town.price("-- @name Probe\nSELECT 1\n").result.excerpt.value();
  EXPECT_THAT(
      text, testing::StartsWith(
                "\n\n---\n\n## Anhang: Haus am Ring am 2026-03-02 um 07:00 Uhr\n\nDie Datenlage"));
  EXPECT_THAT(text, HasSubstr("| --- |\n| town | ganz Wien | double | 1 | 89.6 | 1 |\n| area |"));
  EXPECT_THAT(text, HasSubstr("| 1 | A\\|B | 07. Neubau | 3 | NULL | Hotel | 89.6 |"));
  EXPECT_THAT(text,
              HasSubstr("| (leer) | (leer) |\n\n### Ihre eigenen Häuser in `house`\n\n| key |"));
  EXPECT_THAT(text, testing::Not(HasSubstr("nicht lesbar")));
  EXPECT_THAT(text, testing::EndsWith("„Probe“\n\n```sql\n-- @name Probe\nSELECT 1\n```\n"));
  EXPECT_THAT(town.price(" ").result.excerpt.value(), testing::EndsWith("wird nicht bepreist.\n"));
}

TEST(Excerpt, WritesEachCellByItsTypeAndSaysWhyATableCannotBeRead) {
  RuleTown town;
  auto situation = test::must(situation::build(town.inputs(""), situation::Tables::kAll));
  // Reals are rounded to at most four decimals and lose trailing zeros, and a blob is replaced by
  // a word.
  EXPECT_EQ(price::markdown_table(situation.db,
                                  "SELECT 89.60000000000001 AS a, -3.0 AS b, 1234.56789 AS c, "
                                  "x'00' AS d, 7 AS e"),
            "| a | b | c | d | e |\n| --- | --- | --- | --- | --- |\n"
            "| 89.6 | -3 | 1234.5679 | (Daten) | 7 |\n");
  EXPECT_EQ(price::markdown_table(situation.db, "SELECT * FROM nowhere"),
            "_nicht lesbar: no such table: nowhere_\n");
  // The absolute value of the smallest 64-bit integer does not fit. This error comes up only while
  // the query runs, whereas a missing table is already noticed when it is prepared.
  EXPECT_EQ(price::markdown_table(situation.db, "SELECT abs(-9223372036854775807 - 1) FROM night"),
            "_nicht lesbar: integer overflow_\n");
}

}  // namespace
}  // namespace belvora::engine::rule
