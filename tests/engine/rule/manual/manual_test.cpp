/*
 * Holds the written manual, the interface's starter rules and the README to what the engine really
 * does. between() cuts rules and table rows out of the texts by their markers, and the rules are
 * then priced and the sample calls queried in a populated RuleTown. The last two tests go the
 * other way, from the registered tables, functions and directives to the manual, so that a new one
 * without a description fails.
 */
#include "engine/rule/manual/manual.h"

#include "config/strategy/header.h"
#include "engine/rule/functions/registry.h"
#include "engine/rule/situation/tables.h"
#include "support/paths.h"
#include "support/rule/rule_town.h"
#include "util/text.h"

namespace belvora::engine::rule {
namespace {

using testing::IsEmpty;

/// Every stretch of `text` between an `open` and the next `close`.
std::vector<std::string_view> between(std::string_view text, std::string_view open,
                                      std::string_view close) {
  std::vector<std::string_view> found;
  // The closing marker stays in the text, so a line end that closes one row can lead straight into
  // the next. If no closing marker follows, the stretch runs to the end of the text. The results
  // are views into `text`, which must outlive them.
  for (auto at = text.find(open); at != std::string_view::npos; at = text.find(open)) {
    text.remove_prefix(at + open.size());
    found.push_back(text.substr(0, text.find(close)));
    text.remove_prefix(found.back().size());
  }
  return found;
}

/// The rows of the functions' chapter that begin with a call, without their first "| `".
std::vector<std::string_view> function_rows() {
  const auto chapter = between(rule_manual(), "\n## Die Funktionen", "\n## ").at(0);
  auto rows = between(chapter, "\n| `", "\r");
  // The opening backtick is already cut off, so the first one found ends the call. Rows whose code
  // does not end in a bracket name no call and are dropped.
  std::erase_if(rows, [](auto row) { return !row.substr(0, row.find('`')).ends_with(')'); });
  return rows;
}

void expect_to_price_every_night(const std::vector<std::string_view>& rules) {
  // Without this check a changed marker would find no rules and the test would pass on nothing.
  ASSERT_THAT(rules, testing::Not(IsEmpty()));
  test::RuleTown town;
  town.populate(20, 7);
  for (const auto rule : rules) {
    const auto result = town.price(rule).result;
    EXPECT_THAT(result.errors, IsEmpty()) << rule;
    EXPECT_EQ(result.priced, 3 * town.nights.size()) << rule;
  }
}

TEST(Manual, EveryRulePricesEveryNight) {
  expect_to_price_every_night(between(rule_manual(), "```sql\r\n", "```"));
}

TEST(Manual, TheInterfacesStartersPriceEveryNight) {
  // Kept in a local because the views that between() returns point into it.
  const auto source = test::read_file(test::source_dir() / "web/src/views/strategy/starters.ts");
  expect_to_price_every_night(between(source, " `\n", "`"));
}

TEST(Manual, TheReadmesFirstRulePricesEveryNight) {
  const auto readme = test::read_file(test::source_dir() / "README.md");
  expect_to_price_every_night(between(readme, "```sql\n", "```"));
}

TEST(Manual, EveryCallGivesWhatItSays) {
  test::RuleTown town;
  town.populate(40, 2);
  town.add_rival(99_eur, {.name = "Hotel Post"});
  for (const auto row : function_rows()) {
    const auto cells = util::split(row, '|');
    const auto call = row.substr(0, row.find('`'));
    const auto stated = cells.size() == 4 ? util::trim(cells[1]) : "";
    // A row that states no result is only checked for giving something other than NULL, with LIMIT
    // 1 keeping the answer to a single row.
    if (stated.empty()) {
      const auto ask =
          fmt::format("SELECT {} IS NOT NULL FROM night WHERE room = 'double' LIMIT 1", call);
      EXPECT_EQ(town.query(ask), "1") << call;
    } else {
      const auto answer = town.query(fmt::format("SELECT {}", call));
      // SQLite writes a real number as 5.0 where the manual may say 5, so both forms count.
      EXPECT_THAT(answer, testing::AnyOf(std::string(stated), fmt::format("{}.0", stated))) << call;
    }
  }
}

TEST(Manual, DescribesEveryTableAndColumn) {
  for (const auto& table : situation::tables()) {
    const auto section = between(rule_manual(), fmt::format("### Tabelle `{}`", table.name), "\n#");
    ASSERT_EQ(section.size(), 1) << table.name;
    for (const auto& column : table.columns) {
      EXPECT_TRUE(section[0].contains(fmt::format("`{}`", column.name)))
          << table.name << "." << column.name;
    }
  }
}

TEST(Manual, ShowsEveryFunctionAndDirective) {
  const auto rows = function_rows();
  for (const auto& function : functions::all()) {
    const auto call = fmt::format("{}(", function.name);
    EXPECT_TRUE(std::ranges::any_of(rows, [&](auto row) {
      return row.starts_with(call) || row.starts_with("round(" + call);
    })) << function.name;
  }
  // Bound by value, so adding the key to the names changes a copy and not the registered
  // directives.
  for (auto [key, names] : config::strategy::directives()) {
    names.push_back(key);
    for (const auto name : names)
      EXPECT_TRUE(rule_manual().contains(fmt::format("`@{}`", name))) << name;
  }
}

}  // namespace
}  // namespace belvora::engine::rule
