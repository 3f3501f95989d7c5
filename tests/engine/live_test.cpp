/*
 * Checks live pricing, which works out prices in memory and shows them in place of the stored
 * recommendations without writing to the database. Each test starts from a stored pass with a
 * target of 99 €, runs live passes or the loop, and looks at what readers get. A published list
 * gives way when a full pass is stored or when nobody has looked for a while.
 */
#include "engine/live/live_pricing.h"
#include "runtime/runtime.h"
#include "small_town.h"

namespace belvora::engine {
namespace {

using namespace std::chrono_literals;
using test::flat_rule;
using test::must;

class Live : public SmallTown {
 protected:
  Live() { town.price(only_sonne()); }

  /// Whether it published.
  bool price(const config::Config& settings) {
    results.mark_watched();
    return must(pricing.run_live_pass(settings));
  }
  [[nodiscard]] Cents shown() const {
    return must(town.engine.current_recommendations_cached()).at(0).target_price;
  }

  // The engine owns the results; `pricing` publishes into this same object, so the tests see what
  // readers see.
  LiveResults& results = town.engine.live();
  live::LivePricing pricing{town.engine};
};

TEST_F(Live, PublishesOnlyWhatIsNewUntilAPassIsStored) {
  EXPECT_TRUE(price(only_sonne(flat_rule(120))));
  EXPECT_EQ(shown(), 120_eur);
  EXPECT_THAT(rows("target_price", "recommendation"), ::testing::ElementsAre("9900"));

  clock.advance(5s);
  EXPECT_FALSE(price(only_sonne(flat_rule(120))));
  // The rule text differs but the prices do not, so nothing is published and the revision stays at
  // 1.
  EXPECT_FALSE(price(only_sonne(flat_rule(120) + " WHERE 1")));
  EXPECT_EQ(results.revision().value(), 1);

  town.price(only_sonne(flat_rule(130)));
  EXPECT_EQ(results.revision().value(), 2);
  EXPECT_EQ(results.latest_results(), nullptr);
  EXPECT_EQ(shown(), 130_eur);
  // The stored pass dropped the live list, so even prices equal to the stored ones count as new.
  EXPECT_TRUE(price(only_sonne(flat_rule(130))));
}

TEST_F(Live, DropsAListThatAStoredPassOvertook) {
  results.mark_watched();
  // The count of stored passes at the start is the ticket for publishing: the pass stored next
  // raises it, and the list is refused.
  const auto begun_after = results.passes();
  town.price(only_sonne());
  EXPECT_FALSE(results.publish({{.target_price = 1_eur}}, begun_after));
  EXPECT_EQ(shown(), 99_eur);
}

TEST_F(Live, SeesAHandPriceOfTheSameLengthAndTheNewDay) {
  for (const Cents by_hand : {75_eur, 76_eur}) {
    set_hand_price(by_hand);
    EXPECT_TRUE(price(only_sonne()));
    EXPECT_EQ(shown(), by_hand);
  }

  // This is one second before midnight in Vienna, which is an hour ahead of UTC in March. Rule and
  // prices stay the same, so only the new date can make the second pass publish.
  clock.set("2026-03-02T22:59:59Z");
  price(only_sonne(flat_rule(120)));
  clock.advance(1s);
  EXPECT_TRUE(price(only_sonne(flat_rule(120))));
  EXPECT_EQ(results.latest_results()->front().stay_date, night);
}

TEST_F(Live, RunsARuleOfChanceEveryTime) {
  // The price stays at 120 but `why` is random, so a result reused from the first pass would show
  // up as nothing new.
  const auto settings = only_sonne(
      "SELECT date, room, 120 AS price, hex(randomblob(16)) AS why FROM night WHERE ist > 0");
  EXPECT_TRUE(price(settings));
  EXPECT_TRUE(price(settings));
}

TEST_F(Live, LoopWorksOnlyWhileSomebodyLooks) {
  const config::SettingsInEffect settings(only_sonne(flat_rule(120)));
  // Declared after `settings` and therefore destroyed before it, so the loop ends while what it
  // was given still exists.
  runtime::Runtime runtime(2, "bv-async");
  runtime.spawn("live pricing", live::live_pricing_loop(town.engine, settings, 1ms));
  EXPECT_EQ(shown(), 99_eur);

  results.mark_watched();
  EXPECT_TRUE(test::eventually([&] { return shown() == 120_eur; }));
  // A weak pointer can tell when the list is freed without keeping it alive itself.
  const std::weak_ptr published = results.latest_results();

  clock.advance(60s);
  EXPECT_EQ(shown(), 99_eur);
  EXPECT_TRUE(test::eventually([&] { return log.contains("live pricing rests"); }));
  EXPECT_TRUE(published.expired());

  results.mark_watched();
  EXPECT_TRUE(test::eventually([&] { return shown() == 120_eur; }));
}

}  // namespace
}  // namespace belvora::engine
