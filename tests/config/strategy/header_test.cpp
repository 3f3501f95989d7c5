/*
 * Checks how the comment lines at the top of a pricing rule become a `RuleHeader` and how its
 * values are explained in German. Small rules go through `parse_header` and the whole result is
 * compared; `header_warnings` and `describe_place` are tried on their own, and `read_rules` does
 * the parsing and explaining for a JSON list. An unset value, an empty list and an error mean
 * three different things, and the cases hold them apart.
 */
#include "config/strategy/header.h"

#include "config/strategy/describe.h"
#include "config/strategy/read_rules.h"
#include "support/testing.h"

namespace belvora::config::strategy {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using Stars = std::vector<std::uint8_t>;
using Areas = std::vector<std::uint32_t>;
using Kinds = std::vector<std::int64_t>;

// Directives name an area by number or name, but headers keep the id: `8` becomes 108. Währing has
// no `name_de`, so texts about it fall back on `name`.
const std::vector<model::TownArea> kAreas{
    {.id = 108, .number = 8, .name = "Josefstadt", .name_de = "08. Josefstadt"},
    {.id = 107, .number = 7, .name = "Neubau", .name_de = "07. Neubau"},
    {.id = 118, .number = 18, .name = "Währing"}};

TEST(Header, ReadsItsDirectives) {
  // Reading ends at the first line that is neither blank nor a `--` comment, so a name below SQL
  // is not taken. A repeated directive replaces the earlier one, and a bare `@radius` clears it.
  // Lists come out sorted without duplicates: `1+3-5` gives 1, 3, 4, 5. `ANY` gives an empty list,
  // which differs from no list. A radius without a unit is in kilometres, so `1,5` is 1500 m.
  const std::pair<const char*, RuleHeader> cases[] = {
      {"SELECT 1\n-- @name late", {}},
      {"/* note */\n-- @name late", {}},
      {"-- Marktmitte\r\n\n--\n  -- am Wochenende mehr",
       {.description = "Marktmitte am Wochenende mehr"}},
      {"-- @name eins\n--@TITEL := Messe ", {.name = "Messe"}},
      {"-- @stars 4, 3★ und 4", {.stars = Stars{3, 4}}},
      {"-- @sterne 1+3-5", {.stars = Stars{1, 3, 4, 5}}},
      {"-- @stars ANY\n-- @unrated nein", {.stars = Stars{}, .unrated = false}},
      {"-- @areas 8 und 07. neubau & WÄHRING", {.areas = Areas{107, 108, 118}}},
      {"-- @areas 7\n-- @lage ganze Stadt", {}},
      {"-- @radius 1,5", {.radius_m = 1'500}},
      {"-- @umkreis 0.05 km", {.radius_m = 50}},
      {"-- @radius 800m", {.radius_m = 800}},
      {"-- @radius 2\n-- @radius", {}},
      {"-- @kinds B&B, Gasthöfe / 777", {.kinds = Kinds{216, 219, 777}}},
      {"-- @kinds hotels and bed and breakfast", {.kinds = Kinds{204, 216}}},
      {"-- @kinds alle", {.kinds = Kinds{}}},
      {"-- @ladder off\n-- @no_tie aus\n-- @step 0", {.guards = {false, false, false, {}}}},
      {"-- @step on 12,50 €", {.guards = {.step_limit = 1'250_ct}}},
      {"-- @step 25\n-- @step 1", {}},
  };
  for (const auto& [rule, expected] : cases)
    EXPECT_TRUE(parse_header(rule, kAreas) == expected) << rule;
}

TEST(Header, CutsNameAndDescriptionByCharacters) {
  std::string umlauts;
  // An ä takes two bytes in UTF-8, so the limits of 80 and 400 characters end at bytes 160 and
  // 800.
  for (int i = 0; i < 500; ++i) umlauts += "ä";
  const RuleHeader header = parse_header("-- @name " + umlauts + "\n-- " + umlauts, {});
  EXPECT_EQ(header.title(), umlauts.substr(0, 2 * 80));
  EXPECT_EQ(header.description, umlauts.substr(0, 2 * 400));
  EXPECT_EQ(strategy_title("SELECT 1"), "eigene Regel");
}

TEST(Header, AnUnreadableDirectiveLeavesOneErrorAndChangesNothing) {
  // These values differ from the defaults, so a broken line that cleared or overwrote one of them
  // would show.
  const std::string sound =
      "-- @stars 2\n-- @areas 8\n-- @radius 3\n-- @kinds hotel\n-- @step off 30\n";
  // One bad entry refuses the whole list: `7, 99` leaves the area at 8. A range may neither
  // contain spaces nor run downwards, and 49 m is refused although 50 m is accepted above.
  const std::pair<const char*, const char*> cases[] = {
      {"@name",
       "Die Anweisung „@name “ in der Kopfzeile der Regel ist nicht lesbar: ein Name fehlt."},
      {"@ name x",
       "Unbekannte Anweisung „@“ in der Kopfzeile der Regel; es gibt @name, @stars, "
       "@unrated, @areas, @radius, @kinds, @ladder, @unique, @step."},
      {"@stars 6", "Sterneklassen"},
      {"@stars 5-3", "Sterneklassen"},
      {"@stars 3 - 5", "Sterneklassen"},
      {"@stars 3 ★", "Sterneklassen"},
      {"@unrated", "yes oder no"},
      {"@areas 7, 99", "keine Lage „99“: eine Lage heißt mit ihrer Nummer laut Vertrag (7 bis 18)"},
      {"@areas ;", "erwartet werden Lagen"},
      {"@radius 49 m", "Umkreis wie"},
      {"@radius nan", "Umkreis wie"},
      {"@kinds hotel, Höhle", "die Hausart „höhle“ ist nicht bekannt; erwartet werden Hausarten"},
      {"@kinds -5", "die Hausart „-5“"},
      {"@ladder 95", "die Stufen der Leiter"},
      {"@step 5001", "Betrag in Euro"},
      {"@step on 25 EUR", "Betrag in Euro"},
  };
  for (const auto& [line, error] : cases) {
    RuleHeader header = parse_header(sound + "-- " + line, kAreas);
    // Taking the errors out leaves an empty list, so the comparison below looks at the remaining
    // values.
    EXPECT_THAT(std::exchange(header.errors, {}), ElementsAre(HasSubstr(error))) << line;
    EXPECT_TRUE(header == parse_header(sound, kAreas)) << line;
  }
  EXPECT_THAT(parse_header("-- @areas 7", {}).errors,
              ElementsAre(HasSubstr("hat keine Lagen; „7“")));
}

TEST(Header, WarnsOfARadiusAroundAnUnknownPlace) {
  market::Town town;
  HotelConfig house{.strategy = {"-- @radius 2"}};
  EXPECT_THAT(header_warnings(house, town), ElementsAre(HasSubstr("die Marktnummer ein")));
  // Once the id is set, the warning points to the next read instead of asking for the number;
  // coordinates stored under `booking:` plus that id end it.
  house.booking_id = "5";
  EXPECT_THAT(header_warnings(house, town), ElementsAre(HasSubstr("beim nächsten Lesen")));
  town.set_coordinates(std::array{model::HotelCoordinates{"booking:5", {48, 16}}});
  EXPECT_THAT(header_warnings(house, town), IsEmpty());
}

TEST(Describe, NamesAtMostThreeAreas) {
  const auto place = [](const Areas& ids, std::uint32_t radius_m) {
    return describe_place(ids, radius_m, City(), kAreas);
  };
  // Distances show at most one decimal, so 1250 m reads 1,2 km. Three areas are all named; of
  // four, two are named and the rest counted.
  EXPECT_EQ(place({107, 108}, 1'250), "07. Neubau & 08. Josefstadt oder Umkreis 1,2 km");
  EXPECT_EQ(place({107, 118, 5}, 0), "07. Neubau, Währing & Lage 5");
  EXPECT_EQ(place({107, 108, 118, 5}, 2'000),
            "07. Neubau, 08. Josefstadt & 2 weitere oder Umkreis 2 km");
}

TEST(ReadRules, ExplainsEachHeader) {
  const market::Town town;
  const auto answer = read_rules(
      R"({"rules": [{"sql": "", "stars": 4},
          ["-- @name A\n-- @stars any\n-- @unrated no\n-- @radius 800 m\n-- @kinds any\n-- @step off 9"]]})",
      {}, town);
  // Null means that the header says nothing; the German text then tells what applies, here 4 and 5
  // stars for the `stars` of 4 sent along. `@step off 9` turns the guard off yet keeps its limit
  // as 900 cents.
  EXPECT_EQ(
      test::must(answer),
      R"([{"name":null,"description":"","stars":null,"unrated":null,"areas":null,)"
      R"("radius_km":null,"kinds":null,)"
      R"("guards":{"ladder":true,"unique":true,"step":true,"step_limit":null},"errors":[],)"
      R"("place":"ganz Wien","stars_de":"4★, 5★ und ohne Sterne",)"
      R"("kinds_de":"Hotels, Pensionen, B&Bs und Gasthöfe",)"
      R"("guards_de":"Mindest- und Höchstpreis · Schrittgrenze · Preisleiter · kein gleicher Preis"},)"
      R"({"name":"A","description":"","stars":[],"unrated":false,"areas":null,)"
      R"("radius_km":0.8,"kinds":[],)"
      R"("guards":{"ladder":true,"unique":true,"step":false,"step_limit":900},"errors":[],)"
      R"("place":"Umkreis 0,8 km","stars_de":"jede Sterneklasse","kinds_de":"jede Hausart",)"
      R"("guards_de":"Mindest- und Höchstpreis · Preisleiter · kein gleicher Preis"}])");
}

TEST(ReadRules, RefusesOtherBodiesAndTooManyRules) {
  const market::Town town;
  EXPECT_THAT(test::error_of(read_rules(R"([{"sql": ""}])", {}, town)),
              StartsWith("not a list of rules: "));
  std::string rules = R"({"sql": ""})";
  // One rule plus 199 more makes the permitted 200; the last request puts another in front and has
  // 201.
  for (int i = 1; i < 200; ++i) rules += R"(,{"sql": ""})";
  EXPECT_TRUE(read_rules(R"({"rules": [)" + rules + "]}", {}, town));
  EXPECT_EQ(test::error_of(read_rules(R"({"rules": [{"sql": ""},)" + rules + "]}", {}, town)),
            "at most 200 rules at once");
}

}  // namespace
}  // namespace belvora::config::strategy
