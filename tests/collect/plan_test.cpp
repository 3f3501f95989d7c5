/*
 * Pins down the collector's planning and timing decisions on fixed times, with no site or store
 * behind them. Needs and earlier reads become searches, the ones that failed lately are set aside,
 * and the rest is cut into rounds. Further tests cover when a sync is due, how long the loop
 * sleeps and how the time left is estimated.
 */
#include "collect/plan.h"

#include <gmock/gmock.h>

#include "collect/activity.h"
#include "collect/schedule.h"
#include "model/last_sync.h"
#include "support/testing.h"

namespace belvora::collect {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

const UtcTime kNow = util::parse_rfc3339("2026-03-02T09:00:00Z").value();
const Date kToday = util::in_vienna(kNow).date;

model::Filter kinds(std::vector<std::int64_t> codes) {
  return {.kinds = std::move(codes)};
}

TEST(Plan, SearchesOnceForAllNeedsOfANightThatNoCurrentReadCovers) {
  const auto read = [](int lead, model::Filter houses, std::chrono::minutes age, bool complete) {
    return model::LedgerRead{.stay_date = kToday + lead,
                             .fetched_at = kNow - age,
                             .houses = std::move(houses),
                             .complete = complete};
  };
  // The ages sit at the limits: 59 minutes for tonight and 359 for night 14 still count, 60 for
  // night 1 and 360 for night 15 do not. Night 2 was read for one kind only, and night 3
  // incompletely.
  const std::vector ledger{read(0, {}, 59min, true),          read(1, {}, 60min, true),
                           read(2, kinds({204}), 0min, true), read(3, {}, 0min, false),
                           read(14, {}, 359min, true),        read(15, {}, 360min, true)};
  std::vector<Date> nights;
  // Neither need may cause a search: night 40 is not asked for, and an empty list of kinds, unlike
  // a default filter, asks for nothing.
  std::vector<model::ReadNeed> needs{{.night = kToday + 40},
                                     {.night = kToday + 4, .houses = kinds({})}};
  for (const int lead : {15, 14, 3, 2, 1, 0}) {
    nights.push_back(kToday + lead);
    needs.push_back({kToday + lead, 1, kinds({204}), std::nullopt});
    needs.push_back({kToday + lead, 3, kinds({208}), model::PartialWalk{.listed = 200}});
  }
  nights.push_back(kToday + 4);

  const Plan plan = plan_searches(needs, nights, current_reads(ledger, {}, kNow));
  const auto on = [](int lead) { return site::Search{kToday + lead, 2, kinds({204, 208})}; };
  EXPECT_THAT(plan.searches, ElementsAre(on(1), on(2), on(3), on(15)));
  EXPECT_EQ(plan.skipped, 2);
}

TEST(Plan, AFailedReadWaitsLongerWithEveryFailureInARow) {
  struct Case {
    std::int64_t failures;
    std::chrono::minutes pause;
  };
  // 10 minutes, doubled for each further failure: 8 give 10 * 128 = 1280, and a ninth would give
  // 2560 but is held at a day.
  for (const Case& case_ : {Case{0, 0min},
                            {1, 10min},
                            {2, 20min},
                            {4, 80min},
                            {8, 1280min},
                            {9, 1440min},
                            {1'000'000, 1440min}}) {
    EXPECT_EQ(retry_pause(case_.failures), case_.pause) << case_.failures;
  }

  Plan plan;
  for (const int lead : {0, 1, 2, 3}) plan.searches.push_back({.night = kToday + lead});
  // One failure rests for 10 minutes and four for 80, so 9 and 79 minutes are too short. The last
  // entry differs from its search in the second field and leaves it alone.
  const std::vector<model::FailingRead> failing{{kToday, 2, kNow - 9min, 1},
                                                {kToday + 1, 2, kNow - 10min, 1},
                                                {kToday + 2, 2, kNow - 79min, 4},
                                                {kToday + 3, 3, kNow, 5}};
  rest_failing(plan, failing, kNow);
  EXPECT_THAT(plan.searches,
              ElementsAre(site::Search{.night = kToday + 1}, site::Search{.night = kToday + 3}));
  EXPECT_EQ(plan.resting, 2);
}

TEST(Plan, SpreadsNearNightsOverTheLanesAndReadsFarOnesInChunks) {
  std::vector<site::Search> searches;
  for (int lead = 0; lead < 16; ++lead) searches.push_back({.night = kToday + lead});
  const config::CollectionConfig settings{.near_days = 11, .fast_per_tab = 3};
  const auto rounds = [&](std::uint32_t pages) {
    std::string text;
    for (std::span<const site::Search> left = searches; !left.empty();) {
      const Round round = next_round(left, settings, kToday, pages);
      for (const auto batch : round.batches) text += std::to_string(batch.size());
      text += round.far ? "f " : " ";
      left = left.subspan(round.size());
    }
    return text;
  };
  // Eleven near nights go out as three lanes of three, then the last two on a lane each; far
  // nights follow in chunks of four. With 10 pages instead of 6000, a round uses a single lane.
  EXPECT_EQ(rounds(6000), "333 11 4f 1f ");
  EXPECT_EQ(rounds(10), "3 3 3 2 4f 1f ");
}

TEST(Schedule, ASyncIsDueAnIntervalAfterTheLastAndSoonerAfterAFailure) {
  using model::LastSync, model::next_due;
  EXPECT_EQ(next_due(60, false, std::nullopt, 5000), std::nullopt);
  EXPECT_EQ(next_due(60, true, std::nullopt, 5000), 5000);
  // 1000 + 3600 = 4600 after a success. A failure waits 15 minutes, 1000 + 900, or the interval if
  // that is shorter. A last sync in the future counts as now: 5000 + 3600.
  EXPECT_EQ(next_due(60, true, LastSync{1000, true}, 5000), 4600);
  EXPECT_EQ(next_due(60, true, LastSync{1000, false}, 5000), 1900);
  EXPECT_EQ(next_due(5, true, LastSync{1000, false}, 5000), 1300);
  EXPECT_EQ(next_due(60, true, LastSync{9000, true}, 5000), 8600);
}

TEST(Schedule, TheLoopWakesForTheNewHourAndTheNextSync) {
  const auto unix_now = kNow.time_since_epoch().count();
  // Ten seconds to the hour and 30 more make 40. A sync due in 20 seconds wakes the loop after 21,
  // but one due right now does not shorten the wait.
  EXPECT_EQ(loop_wait(kNow - 10s, true, std::nullopt, 60s), 40s);
  EXPECT_EQ(loop_wait(kNow - 10s, false, std::nullopt, 60s), 60s);
  EXPECT_EQ(loop_wait(kNow, true, unix_now + 20, 60s), 21s);
  EXPECT_EQ(loop_wait(kNow, true, unix_now, 60s), 60s);
}

TEST(Activity, EstimatesTheTimeLeftFromTheThirdSearchOn) {
  ActivityRecord record;
  record.set_reading_activity(Trigger::kHand, kNow);
  record.add_planned(100);
  for (int done = 1; done <= 20; ++done) {
    record.count_search(kToday, false);
    EXPECT_EQ(record.current(kNow + 100s).left_secs.has_value(), done >= 3);
  }
  // 20 searches in 100 seconds are 5 each, so the 80 left take 400.
  EXPECT_EQ(record.current(kNow + 100s).left_secs, 400);
  record.end_reading();
  EXPECT_EQ(record.current(kNow + 100s).left_secs, std::nullopt);
}

}  // namespace
}  // namespace belvora::collect
