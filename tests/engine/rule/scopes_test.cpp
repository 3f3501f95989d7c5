/*
 * Checks the path from a market expression to the houses it covers. The text is parsed into a
 * Scope, which yields a canonical key, a German description, a match for a single hotel and the
 * filter of houses to read. Coverage then tells how far the stored reads answer such a filter. The
 * last test stands apart and checks which prices are dropped as implausibly low. The expression
 * and scope tests share the constant market below.
 */
#include "engine/rule/plausible.h"
#include "engine/rule/scopes/coverage.h"
#include "engine/rule/scopes/expression.h"
#include "support/testing.h"

namespace belvora::engine::rule::scopes {
namespace {

using model::houses_key;
using test::must;

// Expressions name an area by its number and filters by its id, so a7 becomes a107 here. An area
// in neither entry, such as a99, counts as lying outside the town.
const model::ComparisonMarket kMarket{
    .own_area = 107,
    .comparison_areas = std::vector<std::uint32_t>{107},
    .header_kinds = {204, 208},
    .town_areas = {{.id = 107, .number = 7, .name = "Neubau"},
                   {.id = 108, .number = 8, .name = "Josefstadt"}},
    .town_label = "Neubau",
    .city_label = "ganz Wien"};

TEST(Expression, HasOneCanonicalKeyAndGermanWords) {
  // Aliases, letter case, leading zeros and metres vanish from the key: A007 becomes a7 and m1500
  // becomes km1.5. The operators & and - bind equally from left to right and + binds more loosely,
  // so "ort - s5 & km1e1 + alle" means ((town - s5) & km10) + all.
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"Stadt&k* -K_Apartment", "city & kany - k_apartment",
       "ganz Wien, jede Hausart ohne Häuser der Art „apartment“"},
      {"(A007+a8) & m1500 & s3-4", "(a7 + a8) & km1.5 & s3-4",
       "(Neubau oder Josefstadt), Umkreis 1,5 km, 3- bis 4-Sterne-Häuser"},
      {"(lage + a99) - (s0-0 & gruppe)", "(area + a99) - (s0 & compset)",
       "Neubau oder Lage 99 (nicht in Ihrer Stadt) ohne Häuser ohne Sterne, Vergleichsgruppe"},
      {"ort - s5 & km1e1 + alle", "(town - s5) & km10 + all",
       "(Neubau ohne 5-Sterne-Häuser), Umkreis 10 km oder jedes Haus"},
      {"s0-2 + s*", "s0-2 + sany", "Häuser bis 2 Sterne, ohne Sterne dazu oder jede Sterneklasse"},
  };
  for (const auto& [text, key, words] : cases) {
    const Scope scope = must(parse_expression(text));
    EXPECT_EQ(scope_key(scope), key);
    EXPECT_EQ(describe(scope, kMarket), words);
  }
}

TEST(Expression, SaysWhatIsWrong) {
  // "City-k_hotel" is one word, since no blank stands before its minus. The number in a4294967296
  // is 2^32, one more than 32 bits hold. The length limit is 400 with blanks counted: "city" and
  // 396 blanks still parse, one more blank fails.
  const std::pair<std::string, const char*> cases[] = {
      {" ", "kein Markt genannt"},
      {"a7, a8", "ein Komma trennt"},
      {"city &", "der Marktausdruck endet zu früh"},
      {"(city", "eine Klammer wird nicht geschlossen"},
      {"()", "unerwartetes „)“ im Marktausdruck"},
      {" city) ", "unerwartetes „)“ im Marktausdruck „city)“"},
      {"City-k_hotel", "„City-k_hotel“ ist kein Markt"},
      {"s256", "ist kein Markt"},
      {"s-3", "ist kein Markt"},
      {"m0.5", "ist kein Markt"},
      {"a4294967296", "ist kein Markt"},
      {"km0.049", "von km0.05 bis km50"},
      {"kmnan", "von km0.05 bis km50"},
      {"m50001", "von m50 bis m50000"},
      {"s3-2", "Sterne gehen von s0"},
      {"city" + std::string(396, ' '), "(no error)"},
      {"city" + std::string(397, ' '), "der Marktausdruck ist zu lang"},
  };
  for (const auto& [text, error] : cases) {
    EXPECT_THAT(test::error_of(parse_expression(text)), testing::HasSubstr(error)) << text;
  }
  // Empty entries of a list are skipped, but a list of nothing else is an error. "km1,5" fails
  // because the comma splits it into km1 and 5, and 5 names no market.
  EXPECT_EQ(parse_list("city,,km2")->size(), 2);
  EXPECT_FALSE(parse_list(", ,"));
  EXPECT_FALSE(parse_list("km1,5"));
}

TEST(Scope, TakesFromTheHeaderWhatItDoesNotName) {
  const catalogue::MarketEntry far_luxury{.distance_km = 1,
                                          .area = 108,
                                          .kind = "hotel",
                                          .in_place = false,
                                          .stars_comparable = false,
                                          .stars = 5};
  // The columns are the expression, the match, whether the hotel would be comparable if place were
  // ignored, and the filters for comparable and for every house. "s5" names no place, so the
  // header's area 107 applies and the hotel in 108 is outside. "city - s4" only takes stars away,
  // so the header still judges them and five stars are not comparable. An unknown area is dropped
  // from the filter; if no other is left, "a" without ids matches no house.
  const std::tuple<const char*, Match, bool, const char*, const char*> cases[] = {
      {"s5", Match::kOutside, true, "k204+208|a107", "*|a107"},
      {"city", Match::kInScope, false, "k204+208|*", "*|*"},
      {"km1 & s5", Match::kComparable, true, "k204+208|*", "*|*"},
      {"city - s4", Match::kInScope, false, "k204+208|*", "*|*"},
      {"a8 & sany - km2", Match::kOutside, true, "k204+208|a108", "*|a108"},
      {"(a7 + a8 + a99) & k_motel", Match::kOutside, false, "k205|a107+108", "k205|a107+108"},
      {"k_sonstige & a99", Match::kOutside, false, "*|a", "*|a"},
  };
  for (const auto& [text, match, anywhere, comparable, every] : cases) {
    SCOPED_TRACE(text);
    const Scope scope = must(parse_expression(text));
    EXPECT_EQ(matches_hotel(scope, far_luxury, kMarket), match);
    EXPECT_EQ(comparable_anywhere(scope, far_luxury, kMarket), anywhere);
    EXPECT_EQ(houses_key(read_filter(scope, kMarket, Houses::kComparable)), comparable);
    EXPECT_EQ(houses_key(read_filter(scope, kMarket, Houses::kEvery)), every);
  }
}

TEST(Coverage, IsThatOfTheWorstReadPart) {
  const auto filter = [](const char* key) { return model::filter_from_houses_key(key).value(); };
  // The depth is half the frontier, in whole cents: 100 € gives 50 € and 180.01 € gives 90 €. The
  // last read has neither a frontier nor the complete flag, so it gives no depth.
  const std::vector<model::LedgerRead> reads{
      {.houses = filter("*|a7"), .complete = true, .listed = 40},
      {.houses = filter("*|a8"), .frontier = 100_eur, .listed = 25, .total = 90},
      {.houses = filter("k204|*"), .frontier = 18'001_ct, .listed = 200, .total = 700},
      {.houses = filter("k208|*"), .listed = 3}};
  // For k204 in areas 7 and 8 the wider read of k204 reaches 90 €, deeper than the 50 € that area
  // 8 allows, and wins. It gives no house count there, as its 700 are those of the whole town. A
  // filter without areas is complete with zero houses, whatever was read.
  const std::pair<const char*, ReadCoverage> cases[] = {
      {"*|a7", {.complete = true, .houses_known = 40}},
      {"*|a7+8", {.depth = 50_eur, .listed_min = 25}},
      {"k204|a7+8", {.depth = 90_eur, .listed_min = 200}},
      {"k204|*", {.depth = 90_eur, .listed_min = 200, .houses_known = 700}},
      {"k204+208|*", {}},
      {"*|*", {}},
      {"*|a", {.complete = true, .houses_known = 0}},
  };
  for (const auto& [key, coverage] : cases)
    EXPECT_TRUE(read_coverage(filter(key), reads) == coverage) << key;
}

TEST(Plausibility, DiscardsOnlyTheCheapestOutliers) {
  const auto discarded = [](std::vector<int> euros, Cents floor) {
    std::vector<Cents> prices;
    for (const int price : euros) prices.push_back(1_eur * price);
    return plausible::implausible_prices(prices, floor).size();
  };
  EXPECT_EQ(discarded({70, 95, 100, 105, 110}, 30_eur), 1);
  EXPECT_EQ(discarded({80, 95, 100, 105, 110}, 30_eur), 0);
  // Three low prices out of four pull the median down to 11.50 €, so they are no outliers, and the
  // dear one is kept as well.
  EXPECT_EQ(discarded({10, 11, 12, 100}, 5_eur), 0);
  EXPECT_EQ(discarded({30, 100, 110}, 20_eur), 1);
  // Of two prices none is dropped, even though both lie below the floor.
  EXPECT_EQ(discarded({30, 100}, 200_eur), 0);
  // The floor would drop all of these, but no more than a tenth goes, rounded down: 2 of 29 and 10
  // of 100. Small sets may still lose one, as the three prices above do.
  EXPECT_EQ(discarded(std::vector(29, 50), 60_eur), 2);
  EXPECT_EQ(discarded(std::vector(100, 50), 60_eur), 10);
}

}  // namespace
}  // namespace belvora::engine::rule::scopes
