/*
 * Recomputes the app status from a seeded store and checks headline, severity, sums and source
 * rates. Each test writes rows or moves the clock, then calls recomputed(), which reads the store
 * again and returns what was published. The order of steps matters, since rows and elapsed time
 * build up within a test and later headlines outrank earlier ones.
 */
#include "status/status.h"

#include "store/queries/results.h"
#include "support/log_capture.h"
#include "support/town/seeded_town.h"

namespace belvora::status {
namespace {

using namespace std::chrono_literals;
using model::PriceAction;
using model::Severity;

struct Status : testing::Test {
  // `lead` counts days from today and may be negative. The defaults describe a recommendation that
  // counts as an opportunity.
  void recommend(int lead, Cents opportunity, double confidence = 0.9,
                 PriceAction action = PriceAction::kRaise) {
    const std::vector<model::Recommendation> rows{{.property_key = "post",
                                                   .stay_date = clock.today() + lead,
                                                   .action = action,
                                                   .confidence = confidence,
                                                   .revenue_opportunity = opportunity}};
    town.call(store::queries::write_recommendations, town.snapshot_id(), rows);
  }
  model::AppStatus recomputed() {
    recompute(signals, town.store(), config, clock);
    return signals.status.current();
  }

  test::LogCapture log;
  test::ManualClock clock;
  test::SeededTown town{clock};
  config::Config config;
  signals::Signals signals;
};

TEST_F(Status, NamesTheMostPressingMatter) {
  EXPECT_EQ(recomputed().headline, "Waiting for first collection");
  town.add_run();
  // Each of these four fails one condition: the night is past, the confidence is below 0.45, the
  // price is kept, or there is nothing to gain.
  recommend(-1, 90_eur);
  recommend(1, 90_eur, 0.44);
  recommend(2, 90_eur, 0.9, PriceAction::kKeep);
  recommend(3, 0_eur);
  EXPECT_EQ(recomputed().severity, Severity::kGreen);

  // Both just count: 0.45 is enough confidence, and day 22 lies beyond the urgent 21 days. 30 and
  // 50 euros make the 80.
  recommend(0, 30_eur, 0.45);
  recommend(22, 50_eur);
  EXPECT_EQ(recomputed().headline, "2 pricing opportunities · €\u200980.00");

  clock.advance(60min);
  EXPECT_EQ(recomputed().headline, "Prices 60 min old · press sync to read the market");

  // Two failures in a row do not yet make the market unavailable; the third does.
  town.execute("INSERT INTO source_health (source, consecutive_failures) VALUES ('booking', 2)");
  EXPECT_THAT(recomputed().headline, testing::StartsWith("Prices"));
  town.execute("UPDATE source_health SET consecutive_failures = 3");
  EXPECT_EQ(recomputed().headline, "Market unavailable · showing last known prices");

  // Day 21 is still urgent and outranks the unavailable market. The headline names only these 50
  // euros, while the total is 30 + 50 + 50 = 130.
  recommend(21, 50_eur);
  // Held in a variable, because the headline says "Refreshing" only while the collection is taken.
  const auto collecting = signals.collection_running.try_take();
  const auto status = recomputed();
  EXPECT_EQ(status.headline, "Refreshing - 1 urgent move · €\u200950.00 within 21 days");
  EXPECT_EQ(status.severity, Severity::kRed);
  EXPECT_EQ(status.open_opportunities, 3);
  EXPECT_EQ(status.total_opportunity, 130_eur);
}

TEST_F(Status, TellsTheAgeOfThePrices) {
  town.add_run();
  const std::string collected = clock.now_rfc3339();
  // Minutes are shown up to 89 and hours up to 2159 minutes, both rounded down: 90 minutes read 1
  // h, and 2160, which is 36 hours, read 1 d. Prices from the future count as fresh.
  const std::pair<int, const char*> cases[] = {{-5, "in line"}, {59, "in line"},  {89, " 89 min "},
                                               {90, " 1 h "},   {2159, " 35 h "}, {2160, " 1 d "}};
  for (const auto& [minutes, text] : cases) {
    // Set back each time, so that the ages do not add up.
    clock.set(collected);
    clock.advance(std::chrono::minutes(minutes));
    EXPECT_THAT(recomputed().headline, testing::HasSubstr(text));
  }
  config.collection.near_days = 0;
  // The largest possible limit must not wrap round to a small one when it is converted or
  // compared.
  config.collection.far_outdated_after_minutes = UINT64_MAX;
  EXPECT_FALSE(recomputed().stale);
}

TEST_F(Status, RatesASourceByItsLastTwentyRuns) {
  for (int run = 0; run < 21; ++run) {
    town.execute(fmt::format(
        "INSERT INTO source_run (snapshot_id, source, attempts, successes) VALUES ({}, 'a', 4, {})",
        town.add_run(), run == 0 ? 0 : 1));
  }
  town.execute(R"(INSERT INTO source_health (source, attempts, successes)
                  VALUES ('c', 0, 0), ('b', 10, 7), ('a', 10, 10))");
  std::vector<double> rates;
  for (const auto& source : recomputed().sources) rates.push_back(source.success_rate);
  // Source a has 21 runs, and the oldest, without a success, is left out: 20 of 80 is 0.25, where
  // all runs would give 20 of 84. With no runs, b falls back on its totals, 7 of 10, and c without
  // attempts counts as 1.0. The sources come sorted by name.
  EXPECT_THAT(rates, testing::ElementsAre(0.25, 0.7, 1.0));
}

TEST_F(Status, WakesNobodyWithoutAChangeAndOutlivesAnUnreadableStore) {
  recommend(30, 30_eur);
  recomputed();
  recomputed();
  // Only the first recompute changed anything; the second gave the same status and must not raise
  // the revision.
  EXPECT_EQ(signals.change_revision.value(), 1U);

  town.execute("DROP TABLE source_health");
  EXPECT_EQ(recomputed().open_opportunities, 1);
  // Without this view the status cannot be read at all. The last known numbers stay but are marked
  // stale, whereas the missing health table above still left the opportunities readable.
  town.execute("DROP VIEW v_latest_snapshot");
  const auto status = recomputed();
  EXPECT_EQ(status.headline, "Status unavailable - database not readable");
  EXPECT_TRUE(status.stale);
  EXPECT_EQ(status.open_opportunities, 1);
}

}  // namespace
}  // namespace belvora::status
