/*
 * Checks the path of a rule's text from rewriting and clock detection through execution to the
 * usable rows of its answer. Most tests send SQL through a RuleTown, by query() for plain results
 * or by price() for the RuleResult with its answer and errors. The later ones build a situation
 * themselves and run several rules on it, because a run must leave nothing behind, neither after
 * being cut off nor after asking about another market.
 */
#include "engine/rule/exec/rule_text.h"
#include "engine/rule/price/price.h"
#include "support/paths.h"
#include "support/rule/rule_town.h"

namespace belvora::engine::rule {
namespace {

using test::RuleTown;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// The recursion has no end of its own: a query on it stops by a LIMIT or when the engine cuts it
// off.
constexpr std::string_view kCounting =
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c) ";

std::string repeated(std::string_view text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

TEST(FirstPrice, IsTheFirstNumberAboveZero) {
  RuleTown town;
  town.nights = {town.today, town.today + 1};
  town.houses[0].prices[{town.today, RoomClass::kDouble}] = 80_eur;
  // NULL, zero, negative numbers, text and 1e300 are skipped, which leaves 55 in the first case.
  // SQLite's abs() fails on the smallest 64-bit integer, so those two cases succeed only if
  // arguments after the first usable one are not evaluated. Calls inside strings and comments stay
  // as they are, while window functions and aggregates must still work as arguments: lag(ist) is
  // NULL on the first night, giving 55, and 80 on the second.
  const std::pair<const char*, const char*> cases[] = {
      {"FIRST_PRICE (NULL, 0, -1, '80', 1e300, 55, 70.5), first_price(), first_price(, 7.5)",
       "55|NULL|7.5"},
      {"first_price(first_price(0, max(1, 2)) -- two, or (\n, 9), first_price(SELECT 4)", "2|4"},
      {"'first_price(''0, 1)' /* first_price( */", "first_price('0, 1)"},
      {"first_price(lead, abs(-9223372036854775807 - lead)) FROM night", "9223372036854775807\n1"},
      {"first_price(5, abs(-9223372036854775807 - 1))", "5"},
      {"first_price(lag(ist) OVER (ORDER BY date), 55) FROM night", "55\n80.0"},
      {"first_price(avg(median), max(ist), 55) FROM night", "80.0"},
  };
  for (const auto& [select, rows] : cases)
    EXPECT_EQ(town.query(std::string("SELECT ") + select), rows) << select;
  // A longer name that ends in first_price is no call of it, and a call without its closing
  // bracket is left untouched.
  EXPECT_EQ(exec::rewrite_first_price("my_first_price(1) first_price(2"),
            "my_first_price(1) first_price(2");
}

TEST(ReadsClock, FindsTheClockAndChance) {
  // SQLite's date functions use the current time when no time value is given, so strftime('%H')
  // and an empty julianday( ) count as well as the word now.
  for (const char* rule : {"date(' NOW ')", "\"now\"", "CURRENT_DATE", "random ()", "julianday( )",
                           "strftime('%H')"}) {
    EXPECT_TRUE(exec::reads_clock(rule)) << rule;
  }
  for (const char* rule : {"date(date, '+1 day')", "strftime('%m', date)", "randomness(1)",
                           "-- 'now'", "[now] 'random()'", "date"}) {
    EXPECT_FALSE(exec::reads_clock(rule)) << rule;
  }
}

TEST(Answer, KeepsTheUsableRowsOfTheLastQuery) {
  RuleTown town;
  // The first query lacks the needed columns and only adds an error; the last one supplies the
  // answer. Of its nine rows three are usable: 89,50 becomes 90, 0.5 becomes 1 and 89.49 becomes
  // 89, with reasons trimmed, cut to 200 characters or dropped when blank. Two rows fail on the
  // date (30 February and NULL), one on the room 2.0 and three on the price. The column preis
  // comes before price and is the one used.
  const RuleResult result = town.price(R"(
      SELECT 1 AS a, 2 AS b;
      SELECT column1 AS Datum, column2 AS zimmer, column3 AS preis, column4 AS warum, 0 AS price FROM (VALUES
        ('2026-03-02', ' dz ', ' 89,50', ' weil '), ('2026-03-03', 3, 0.5, printf('%.250c', 'x')),
        ('2026-03-04', 'Einzelzimmer', 89.49, ' '), ('2026-02-30', 2, 1, 1), (NULL, 2, 1, 1),
        ('2026-03-02', 2.0, 1, 1), ('2026-03-02', 2, 0.49, 1), ('2026-03-02', 2, 1e7, 1),
        ('2026-03-02', 2, 'nan', 1)); -- done)")
                                .result;
  EXPECT_THAT(
      result.answer,
      ElementsAre(AnswerRow{town.today, RoomClass::kDouble, 90_eur, "weil"},
                  AnswerRow{town.today + 1, RoomClass::kTriple, 1_eur, std::string(200, 'x')},
                  AnswerRow{town.today + 2, RoomClass::kSingle, 89_eur, std::nullopt}));
  EXPECT_THAT(
      result.errors,
      ElementsAre(
          "Die Abfrage muss die Spalten date, room und price liefern; sie liefert a, b.",
          "2 Zeile(n) ohne gültiges Datum (JJJJ-MM-TT) wurden übergangen.",
          "1 Zeile(n) mit unbekannter Zimmerart wurden übergangen (single, double, triple).",
          "3 Zeile(n) ohne Preis: diese Nächte bleiben ohne SOLL."));
  EXPECT_EQ(result.rows, 9);
}

TEST(Run, AFailureLeavesOneSentenceAndNoPrice) {
  RuleTown town;
  const test::TempDir folder;
  const std::string file = (folder / "copy.db").string();
  const std::string prices = "SELECT date, room, 100 AS price FROM night;";
  const std::string rows =
      std::string(kCounting) + "SELECT date, room, i AS price FROM c CROSS JOIN night LIMIT ";
  constexpr auto kReadOnly = "Die Regel darf nur lesen";
  constexpr auto kLimit = "Die Regel überschreitet eine Grenze der Datenbank: ";
  // Several cases put a sound query before the failing part, so the empty answer shows that a
  // failure also discards rows already found. The last case sorts an endless set, which must be
  // held in full before a first row can come out, and so ends at a limit.
  const std::pair<std::string, const char*> cases[] = {
      {" \n", "Das Haus hat noch keine Preisstrategie"},
      {"-- @stars 9\n" + prices, "Die Anweisung „@stars 9“"},
      {"-- only words", "Die Regel liefert keine Zeilen"},
      {prices + "--" + std::string(20'000, '-'), "Die Regel ist länger als 20.000 Zeichen."},
      {prices + "SELEKT", "SQL-Fehler: reading the rule: near \"SELEKT\""},
      {prices + "SELECT ?", "SQL-Fehler: running the rule"},
      {"SELECT 1 AS date, 2 AS room, 3 AS price", "SQL-Fehler: reading a row of the rule's answer"},
      {rows + "5001", "SQL-Fehler: Die Regel liefert mehr als 5.000 Zeilen"},
      {prices + "DELETE FROM night", kReadOnly},
      {"CREATE TEMP TABLE t (x)", kReadOnly},
      {"PRAGMA writable_schema = 1", kReadOnly},
      {"ATTACH '" + file + "' AS other", kReadOnly},
      {"VACUUM INTO '" + file + "'", "SQL-Fehler: running a statement of the rule"},
      {"SELECT FTS3_tokenizer('simple')", kReadOnly},
      {"SELECT load_extension('x')", kReadOnly},
      {"SELECT zeroblob(2000000) || 1", kLimit},
      {"SELECT ltrim(printf('%.999999c', 'a'), printf('%.999999c', 'b') || 'a')", kLimit},
      {"SELECT printf('%.*c', 2000000000, 'a')", kLimit},
      {std::string(kCounting) + "SELECT zeroblob(900000) || i AS x FROM c ORDER BY x", kLimit},
  };
  for (const auto& [rule, sentence] : cases) {
    const RuleResult result = town.price(rule).result;
    EXPECT_THAT(result.errors, ElementsAre(StartsWith(sentence))) << rule.substr(0, 80);
    EXPECT_THAT(result.answer, IsEmpty());
  }
  // Neither ATTACH nor VACUUM INTO may have created its file.
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  // Exactly 5,000 rows still pass; the case with 5,001 above fails.
  EXPECT_EQ(town.price(rows + "5000").result.answer.size(), 5'000);
}

TEST(Run, BoundedFunctionsAnswerAsSqliteDoes) {
  RuleTown town;
  // instr counts characters and not bytes, so c is third although ä takes two bytes in UTF-8. LIKE
  // ignores case where GLOB does not, and json_tree visits three nodes: both arrays and the
  // number.
  EXPECT_EQ(
      town.query(
          "SELECT instr('äbc', 'c'), replace(100, 0, 'x'), trim('xax', 'x'), 'Hof' LIKE 'h%', "
          "'5%' LIKE '5!%' ESCAPE '!', 'a' GLOB 'A', printf('%.1f €', 2.25), instr(NULL, 1), "
          "(SELECT count(*) FROM json_tree('[[1]]'))"),
      "3|1xx|a|1|1|0|2.3 €|NULL|3");
  EXPECT_THAT(town.query("SELECT 'a' LIKE printf('%.501c', '%')"),
              HasSubstr("pattern too complex"));
}

TEST(Run, NothingOutlastsTheTimeLimitAndTheSituationSurvives) {
  std::string doubling = "WITH c0 AS (SELECT 1 x)";
  // Each step reads the one before it twice, so c59 stands for 2 to the power of 59 readings of c0
  // when nothing is stored in between.
  for (int i = 1; i < 60; ++i) {
    doubling +=
        fmt::format(", c{0} AS (SELECT (SELECT x FROM c{1}) + (SELECT x FROM c{1}) x)", i, i - 1);
  }
  const std::string endless = std::string(kCounting) + "SELECT sum({}) FROM c CROSS JOIN night";
  RuleTown town;
  town.populate(20, 1);
  auto situation = test::must(situation::build(town.inputs(""), situation::Tables::kAll));
  for (const std::string& rule :
       {fmt::format(fmt::runtime(endless), "i"),
        fmt::format(fmt::runtime(endless), "littlewood(30, 1, 1e18 + i)"),
        fmt::format(fmt::runtime(endless),
                    "has_event(add_days(date, 2), '" + repeated("%_", 99) + "' || i)"),
        fmt::format(
            fmt::runtime(endless),
            "median_in(replace(printf('%.200000c', '.'), '.', 's1,') || 'a' || i, date, room)"),
        doubling + " SELECT x FROM c59"}) {
    town.time_limit = std::chrono::milliseconds(100);
    EXPECT_THAT(price::run(town.inputs(rule), situation, std::nullopt).errors,
                ElementsAre(testing::AnyOf(
                    "Die Regel brauchte länger als 0,1 Sekunden und wurde abgebrochen.",
                    HasSubstr("out of memory"))))
        << rule;

    // The same situation must still serve a sound rule after the cut-off. The limit is raised so
    // that a slow machine does not fail this part.
    town.time_limit = std::chrono::minutes(2);
    const auto sound =
        town.inputs("SELECT date, room, value AS price FROM night, json_each('[90]')");
    EXPECT_EQ(price::run(sound, situation, std::nullopt).answer.size(), 3);
  }
}

TEST(Run, AKeptSituationForgetsWhatTheLastRunAsked) {
  RuleTown town;
  town.reads.clear();
  town.add_rival(100_eur);
  const auto rule = [](const char* market) {
    return fmt::format("SELECT date, room, cheapest_in('{}', date, room) AS price FROM night",
                       market);
  };
  auto situation =
      test::must(situation::build(town.inputs(rule("a7")), situation::Tables::kNamedByRule));
  // The situation was built for a7 and then also answers for city. The same counts in both rounds
  // show that needs and uncertain markets start afresh and do not add up.
  for (const char* market : {"a7", "city"}) {
    const RuleResult result = price::run(town.inputs(rule(market)), situation, std::nullopt);
    EXPECT_EQ(result.night_markets.begin()->second.scope, market);
    EXPECT_EQ(result.uncertain, 1);
    EXPECT_EQ(result.needs.size(), 2);
  }
}

}  // namespace
}  // namespace belvora::engine::rule
