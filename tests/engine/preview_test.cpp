/*
 * Checks the preview, which runs a rule for one house and returns the nights, the market figures
 * and the reason for each price without storing anything. It shares the engine's gathered rates
 * between calls, and counted log lines show which steps were repeated. The text description of a
 * house is covered too, as are the errors for an unknown house and an empty market.
 */
#include "json/codec.h"
#include "small_town.h"

namespace belvora::engine {
namespace {

using namespace std::chrono_literals;
using test::error_of;
using test::must;
using ::testing::HasSubstr;

class Preview : public SmallTown {
 protected:
  // A stored pass would mark the house's own entry in the market; these tests preview without one,
  // so it is set by hand.
  Preview() { town.execute("UPDATE hotel SET is_subject = 1 WHERE id = 1"); }

  RulePreview preview(std::string_view rule) {
    return must(town.engine.preview_rule(settings, "sonne", std::string(rule)));
  }
  // Counts over the whole log so far, so the numbers grow from call to call within a test.
  [[nodiscard]] std::ptrdiff_t logged(std::string_view message) const {
    const std::string text = log.text();
    return std::ranges::count_if(util::split_lines(text),
                                 [&](std::string_view line) { return line.contains(message); });
  }

  config::Config settings = only_sonne("");
};

TEST_F(Preview, ShowsWhatARuleWouldDoEvenToAnInactiveHouseAndStoresNothing) {
  settings.hotels[0].active = false;
  set_hand_price(75_eur);
  // Two events share the night, and the one with the greater impact, Messe, has to be shown.
  town.execute(R"(INSERT INTO event_day (stay_date, label, impact, source, kind) VALUES
      ('2026-03-03', 'Messe', 1.5, 'user', 'own'), ('2026-03-03', 'Ball', 1.1, 'user', 'own'))");

  const RulePreview shown = preview(kAboveMedian);
  ASSERT_EQ(shown.nights.size(), 1);
  // The rule wants 100 €, a rival already asks that, and so the price is 99 €. The basis is
  // `rule`: the hand price of 75 € plays no part in a preview.
  EXPECT_THAT(
      json::to_text(shown.nights[0]),
      ::testing::StartsWith(
          R"({"date":"2026-03-03","room":"double","basis":"rule","n":4,"cheapest":8000,)"
          R"("p25":8750,"median":9500,"p75":10250,"event":"Messe","ist":8000,"price":9900,)"
          R"("action":"RAISE","delta":1900,"wanted":10000,)"
          R"("limit":"kein Preis eines Mitbewerbers","rank":3,"of_n":5,"why":"Regel „Mitte“)"));
  EXPECT_THAT(json::to_text(shown),
              HasSubstr(R"("moves":1,"name":"Mitte","description":"","stars":[3,4],)"
                        R"("unrated":true,"areas":[],"radius_km":null,"place":"ganz Wien")"));
  EXPECT_EQ(shown.hour, 10);
  EXPECT_EQ(shown.outcome.priced, 1);
  EXPECT_EQ(shown.outcome.unpriced, 6);
  EXPECT_THAT(rows("1", "recommendation"), ::testing::IsEmpty());
  EXPECT_EQ(town.engine.outcomes().rule_outcome_for("sonne"), nullptr);

  // A flat rule prices tonight as well, so tomorrow is at index 1. With five stars asked for, the
  // one house at 200 € is the median.
  EXPECT_EQ(preview("-- @stars 5\n" + test::flat_rule(90)).nights.at(1).median, 200_eur);
  EXPECT_THAT(preview(" ").outcome.errors,
              ::testing::ElementsAre(HasSubstr("keine Preisstrategie")));
}

TEST_F(Preview, GathersAndBuildsOnlyWhatHasChanged) {
  const auto work_after = [&](std::string_view rule) {
    preview(rule);
    return std::pair(logged("rates read"), logged("the rule ran"));
  };
  using Work = std::pair<std::ptrdiff_t, std::ptrdiff_t>;
  // The first call reads the rates and runs the rule; the same call again does neither. A new rule
  // or a new hour repeats the run alone, and a new market read repeats both.
  EXPECT_EQ(work_after(kAboveMedian), Work(1, 1));
  EXPECT_EQ(work_after(kAboveMedian), Work(1, 1));
  EXPECT_EQ(work_after(test::kMedianRule), Work(1, 2));
  clock.advance(1h);
  EXPECT_EQ(work_after(test::kMedianRule), Work(1, 3));
  town.read_night(night, offers);
  EXPECT_EQ(work_after(test::kMedianRule), Work(2, 4));
}

TEST_F(Preview, FollowsTheDateAndTheMarketSettings) {
  EXPECT_EQ(preview(test::flat_rule(120)).nights.front().date, "2026-03-02"_date);
  clock.advance(24h);
  EXPECT_EQ(preview(test::flat_rule(120)).nights.front().date, night);

  // Type 201 is excluded by default, so the exclusions are emptied too; what remains is the
  // apartment at 50 €.
  settings.market.property_types = {201};
  settings.market.excluded_property_types = {};
  EXPECT_EQ(preview(test::flat_rule(120)).nights.front().median, 50_eur);
}

TEST_F(Preview, DescribesAHouseWithoutARule) {
  EXPECT_THAT(must(town.engine.describe_property(settings, "sonne")),
              ::testing::AllOf(HasSubstr("Die Datenlage, auf der eine Regel"),
                               HasSubstr("2026-03-03"), HasSubstr("Noch keine: das Haus")));
}

TEST_F(Preview, NeedsAKnownHouseAndAMarket) {
  EXPECT_EQ(error_of(town.engine.preview_rule(settings, "mond", "")), "unbekanntes Hotel: mond");
  test::PricedTown empty(clock);
  EXPECT_THAT(error_of(empty.engine.describe_property(settings, "sonne")),
              HasSubstr("Noch keine Marktdaten"));
  // Repricing an empty market is no failure, although describing a house there is.
  must(empty.engine.reprice_latest(settings));
}

}  // namespace
}  // namespace belvora::engine
