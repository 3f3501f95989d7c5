#include <csignal>
#include <cstdlib>

#include <gmock/gmock.h>

#include "collect/collector_loop.h"
#include "json/value.h"
#include "shared/exchange.h"
#include "store/last_sync.h"
#include "support/collect/collecting_computer.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "support/scoped_env.h"
#include "support/testing.h"

namespace belvora::collect {
namespace {

using namespace std::chrono_literals;
using test::CollectingComputer;
using testing::ElementsAre, testing::HasSubstr, testing::IsEmpty, testing::Not, testing::Optional;

constexpr int kNights = 7;
// Holds the read time too, so equal lists also mean that no night was read again at the same
// prices.
constexpr auto kMarket = R"(
    SELECT stay_date || ' ' || key || ' ' || area || ' ' || price || ' ' || read_at
    FROM market_rate JOIN hotel ON hotel.id = hotel_id ORDER BY 1)";
constexpr auto kBoard = R"(
    SELECT stay_date || ' ' || target_price FROM recommendation
    WHERE basis = 'rule' AND snapshot_id = (SELECT id FROM v_latest_snapshot) ORDER BY 1)";
constexpr auto kSnapshots = "SELECT status FROM snapshot ORDER BY id";
constexpr auto kNightsStored = "SELECT DISTINCT stay_date FROM market_rate";

/// Small, but with lists of several pages.
void seed_town(const test::StandIn& booking) {
  booking.seed({{"houses", 60}, {"page_size", 20}});
}

json::Value fault(json::Value rule) {
  return {{"faults", json::Value::array({std::move(rule)})}};
}

// With a single read under way at a time, the nights are taken in order, and a test can say
// exactly which read a fault hits.
void read_one_at_a_time(config::Config& config) {
  config.collection.fast_tabs = 1;
  config.collection.fast_per_tab = 1;
}

// The members build on one another from top to bottom, so their order matters: the computer needs
// the folder and both sites, and is destroyed before them.
class Collection : public testing::Test {
 protected:
  Collection() {
    seed_town(booking);
    here.set_up_hotel(kNights);
  }

  [[nodiscard]] int count(const char* what) const { return booking.state()[what]; }

  test::LogCapture log;
  test::Sandbox sandbox{"booking", "platform"};
  const test::StandIn& booking = sandbox["booking"];
  test::TempDir folder;
  CollectingComputer here{folder.path(), booking, sandbox["platform"].urls()};
  Date today = here.clock.today();
};

TEST_F(Collection, ReadsAndPricesTheHorizonAndThenOnlyWhatIsOutdatedOrAskedFor) {
  // Nights 0 to 3 count as near, and their reads are outdated after an hour, while those of later
  // nights last longer; hence the 4 landed nights below.
  here.change_settings([](config::Config& config) { config.collection.near_days = 4; });
  const auto first = here.run();
  EXPECT_EQ(first.status, "ok") << first.error.value_or("");
  EXPECT_EQ(first.nights_read, kNights);
  EXPECT_EQ(first.nights_landed, kNights);
  EXPECT_EQ(first.prices, here.texts(kMarket).size());
  EXPECT_EQ(here.texts(kBoard).size(), kNights);
  EXPECT_THAT(here.texts("SELECT key FROM hotel WHERE is_subject"), ElementsAre("booking:7001"));
  EXPECT_EQ(here.town.town_areas().size(), 12);
  EXPECT_EQ(count("image_loads"), 0);
  EXPECT_EQ(here.settings.snapshot()->collection.reader.value().name, "Rezeption");
  EXPECT_EQ(here.signals.status.current().last_collection, first);
  EXPECT_FALSE(here.signals.status.current().collecting);
  EXPECT_EQ(
      here.context.activity.current(here.clock.now()),
      (Activity{
          .by = Trigger::kHand, .since = here.clock.now(), .planned = kNights, .done = kNights}));

  const auto board = here.texts(kBoard);
  const int page_loads = count("search_page_loads");
  const auto second = here.run();
  EXPECT_EQ(second.status, "ok");
  EXPECT_EQ(second.nights_read, 0);
  EXPECT_EQ(count("search_page_loads"), page_loads);
  EXPECT_EQ(here.texts(kBoard), board);
  EXPECT_THAT(here.texts(kSnapshots), ElementsAre("ok"));

  here.clock.advance(1h);
  booking.switches({{"price_factor", 1.5}});
  EXPECT_EQ(here.run().nights_landed, 4);
  EXPECT_NE(here.texts(kBoard).front(), board.front());
  EXPECT_EQ(here.texts(kBoard).back(), board.back());

  // Nights named in the request are read even when current, as today is, or beyond the horizon, as
  // today + 300 is. All runs together make 7 + 4 + 2 = 13 searches.
  const auto town = here.run({Trigger::kNight, std::vector{today, today + 300}, true});
  EXPECT_EQ(town.scope, "town");
  EXPECT_EQ(town.nights_landed, 2);
  EXPECT_THAT(here.texts("SELECT key FROM hotel WHERE accommodation_type = 201"), Not(IsEmpty()));
  EXPECT_EQ(count("searches"), kNights + 4 + 2);
}

TEST_F(Collection, AStopCutsAPauseAndAHangingCallShortAndKeepsWhatWasRead) {
  here.change_settings([](config::Config& config) {
    config.collection.near_days = 1;
    config.collection.slow_chunk = 2;
  });
  // The pause and the wait for an answer are far longer than the test waits, so only the stop can
  // end them. One near night and a first chunk of two make 3 stored nights, and then the run sits
  // in its pause.
  here.context.timings = {.shortest_pause = 1h, .longest_pause = 1h, .answer = 1h};
  here.begin();
  ASSERT_TRUE(test::eventually([&] { return here.texts(kNightsStored).size() == 3; }, 300s));
  // A run asked for while another is under way gives no report and leaves the first one going.
  EXPECT_FALSE(here.runtime.block_on(run(here.context, {})));
  here.signals.stop.ask();
  const auto paused = here.finish();
  EXPECT_EQ(paused.status, "partial");
  EXPECT_THAT(paused.error, Optional(HasSubstr("gestoppt")));
  const auto board = here.texts(kBoard);
  EXPECT_EQ(board.size(), 3);

  booking.switches(fault({{"effect", "hold"}, {"path", "/api/search"}}));
  here.begin();
  // The store shows nothing of a call that hangs, so the site's counter tells when the fourth
  // search has arrived.
  ASSERT_TRUE(test::eventually([&] { return count("searches") == 4; }, 300s));
  here.signals.stop.ask();
  EXPECT_EQ(here.finish().status, "failed");
  EXPECT_EQ(here.texts(kBoard), board);
  EXPECT_FALSE(here.signals.collection_running.is_set());
}

TEST_F(Collection, EndsAtARefusalOrThePageCap) {
  here.change_settings(read_one_at_a_time);
  booking.switches({{"refuse_after", 4}});
  const auto refused = here.run();
  EXPECT_EQ(refused.status, "partial");
  // Reading one at a time, the run gives up at the first refusal: one read is lost, and the site
  // counts no second refusal.
  EXPECT_TRUE(refused.refused);
  EXPECT_EQ(refused.failed, 1);
  EXPECT_EQ(refused.nights_landed, refused.nights_read - 1);
  EXPECT_EQ(here.texts(kNightsStored).size(), refused.nights_landed);
  EXPECT_EQ(count("refusals"), 1);

  booking.switches({{"refuse_after", nullptr}, {"challenge_after", 0}});
  const auto challenged = here.run();
  EXPECT_EQ(challenged.status, "failed");
  EXPECT_TRUE(challenged.refused);

  // Six pages a night against a cap of 10: the second list cannot be finished. The counters start
  // afresh with the seeding, so the 10 pages are this run's alone.
  booking.seed({{"houses", 60}, {"page_size", 10}});
  booking.switches({{"challenge_after", nullptr}});
  here.change_settings([](config::Config& config) {
    // Everything but the reader goes back to the defaults, which also undoes the reading one at a
    // time.
    config.collection = {.reader = config.collection.reader, .max_pages_per_cycle = 10};
  });
  const auto capped = here.run();
  EXPECT_EQ(capped.status, "partial");
  EXPECT_FALSE(capped.refused);
  EXPECT_EQ(count("pages"), 10);
}

TEST_F(Collection, ASilentOrGarbledSiteLeavesMarketAndBoardAsTheyWere) {
  here.change_settings(read_one_at_a_time);
  ASSERT_EQ(here.run().status, "ok");
  const auto market = here.texts(kMarket);
  const auto board = here.texts(kBoard);
  here.clock.advance(2h);

  for (json::Value rule : {json::Value{{"effect", "drop"}},
                           json::Value{{"effect", "answer"}, {"status", 200}, {"body", "<p>"}}}) {
    SCOPED_TRACE(rule.dump());
    rule["path"] = "/api/search";
    booking.switches(fault(rule));
    const auto report = here.run();
    EXPECT_EQ(report.status, "failed");
    // Three failed reads in a row end the run, so two runs leave 6 consecutive failures and 2
    // attempts at each of the same three nights.
    EXPECT_EQ(report.nights_read, 3);
    EXPECT_EQ(here.texts(kMarket), market);
    EXPECT_EQ(here.texts(kBoard), board);
    EXPECT_EQ(here.texts("SELECT stay_date FROM fetch_cache WHERE ok").size(), kNights);
  }
  EXPECT_THAT(here.texts("SELECT consecutive_failures FROM source_health"), ElementsAre("6"));
  // The timer leaves the nights that failed alone for a while; a hand tries them again at once.
  const auto failures = [&] {
    return here.texts("SELECT attempts FROM fetch_cache WHERE attempts > 0 ORDER BY stay_date");
  };
  EXPECT_THAT(failures(), ElementsAre("2", "2", "2"));
  // Two failures rest for 20 minutes and the clock has not moved, so this run passes over those
  // three nights and fails on the next three.
  here.run({Trigger::kAuto});
  EXPECT_TRUE(log.contains("reads that failed lately wait before they are tried again"));
  EXPECT_THAT(failures(), ElementsAre("2", "2", "2", "1", "1", "1"));

  // One list breaks off after its first page, and the others have five bad offers each.
  booking.switches(
      fault({{"effect", "answer"}, {"path", "/api/search"}, {"skip", 1}, {"times", 1}}));
  booking.switches({{"spoil_offers", true}});
  const auto spoiled = here.run();
  EXPECT_EQ(spoiled.status, "partial");
  EXPECT_EQ(spoiled.nights_landed, kNights - 1);
  EXPECT_EQ(here.texts(kMarket).front(), market.front());
  // Six nights were replaced with five offers fewer each, 6 * 5 = 30; the broken list counts as no
  // read, and its night keeps the old rows.
  EXPECT_EQ(here.texts(kMarket).size(), market.size() - 30);
  EXPECT_TRUE(log.contains("offers were left out of a read"));
}

TEST_F(Collection, AnExceptionEndsInAReportAndStillHandsOnTheTransfer) {
  // Without hotels there is no login, and the log line about that shows that the transfer step was
  // reached in spite of the exception.
  here.change_settings([](config::Config& config) { config.hotels.clear(); });
  here.context.calendar_task = [](const config::Config&) { throw std::logic_error("a bug"); };
  EXPECT_TRUE(here.runtime.block_on(sync(here.context, Trigger::kHand)));
  EXPECT_THAT(here.signals.status.current().last_collection.value().error,
              Optional(HasSubstr("a bug")));
  EXPECT_EQ(store::read_last_sync(*here.store), (model::LastSync{here.clock.now_unix(), false}));
  EXPECT_TRUE(log.contains("a transfer was asked for, but no hotel system login is stored"));
  EXPECT_FALSE(here.signals.collection_running.is_set());
  EXPECT_FALSE(here.context.activity.current(here.clock.now()).reading);
}

TEST_F(Collection, ASecondComputerTakesTheKeptReadsAndReadsItselfOnlyWithoutThem) {
  here.runtime.spawn("settings", shared::sync_loop(*here.shared));
  ASSERT_EQ(here.run().status, "ok");
  // The reads are sent in the background; the second computer may only start once nothing is
  // pending, or it could find some missing.
  ASSERT_TRUE(test::eventually([&] { return !here.shared->sync_view().pending_since; }));

  const test::TempDir other_folder;
  CollectingComputer other(other_folder.path(), booking, sandbox["platform"].urls(), "Büro");
  const auto taken = other.run();
  EXPECT_EQ(taken.status, "ok") << taken.error.value_or("");
  EXPECT_EQ(taken.load, model::SourceLoad{.shared = kNights});
  EXPECT_EQ(count("searches"), kNights);
  EXPECT_EQ(other.texts(kMarket), here.texts(kMarket));
  EXPECT_EQ(other.texts(kBoard), here.texts(kBoard));
  EXPECT_EQ(other.town.town_areas(), here.town.town_areas());

  // Later reads arrive without being asked for.
  for (auto* computer : {&here, &other}) computer->clock.advance(5min);
  booking.switches({{"price_factor", 2}});
  ASSERT_EQ(here.run({Trigger::kNight, std::vector{today}}).status, "ok");
  const auto loop = other.runtime.spawn("collector", collector_loop(other.context));
  EXPECT_TRUE(test::eventually([&] { return log.contains("computer kept reads=1 nights=1"); }));
  loop.cancel();
  other.runtime.block_on(loop.join());
  EXPECT_EQ(other.texts(kBoard), here.texts(kBoard));

  // After two hours the kept reads are too old, and the platform's answer is of no use, so the
  // computer searches all seven nights itself.
  other.clock.advance(2h);
  sandbox["platform"].switches(fault({{"effect", "answer"}, {"path", "/api/market"}}));
  const auto alone = other.run();
  EXPECT_EQ(alone.status, "ok");
  EXPECT_EQ(alone.load.searches, kNights);
}

TEST_F(Collection, TheLoopSyncsWhenDueAndPricesAgainInANewHour) {
  // The price depends on the hour, so pricing again shows on the board without any new read.
  here.change_settings([](config::Config& config) {
    config.collection.auto_sync = true;
    config.collection.auto_sync_minutes = 120;
    config.hotels[0].strategy.sql = "SELECT date, room, 100 + hour AS price FROM night";
  });
  here.context.timings.first_sync = 0s;
  here.context.timings.tick = 20ms;
  const auto loop = here.runtime.spawn("collector", collector_loop(here.context));
  // True only for a sync recorded at the clock's present second, so after an advance the earlier
  // sync no longer satisfies it.
  const auto synced_now = [&] {
    return store::read_last_sync(*here.store) == model::LastSync{here.clock.now_unix(), true};
  };
  ASSERT_TRUE(test::eventually(synced_now, 300s));
  EXPECT_EQ(here.context.activity.current(here.clock.now()).by, Trigger::kAuto);

  const auto board = here.texts(kBoard);
  ASSERT_EQ(board.size(), kNights);
  // One hour is half the interval of 120 minutes: the prices follow the new hour, but no search is
  // due until the second advance.
  here.clock.advance(1h);
  EXPECT_TRUE(test::eventually([&] { return here.texts(kBoard) != board; }));
  EXPECT_EQ(count("searches"), kNights);

  here.clock.advance(1h);
  EXPECT_TRUE(test::eventually(synced_now, 300s));
  EXPECT_EQ(count("searches"), 2 * kNights);
  loop.cancel();
  here.runtime.block_on(loop.join());
  EXPECT_TRUE(log.contains("collector stopped"));
}

void die_while_reading(const std::filesystem::path& folder) {
  const test::Sandbox sandbox{"booking"};
  seed_town(sandbox["booking"]);
  CollectingComputer doomed(folder, sandbox["booking"]);
  doomed.set_up_hotel(kNights);
  doomed.change_settings(read_one_at_a_time);
  const std::string third_night = (doomed.clock.today() + 2).text();
  // The third night gets no answer, so exactly two are stored when the process dies. SIGKILL runs
  // no destructors, which leaves the snapshot marked as running. If the two nights do not arrive
  // in time, the function returns and the death test fails.
  sandbox["booking"].switches(fault({{"effect", "hang"}, {"contains", third_night}}));
  doomed.begin();
  if (test::eventually([&] { return doomed.texts(kNightsStored).size() == 2; }, 300s)) {
    std::ignore = std::raise(SIGKILL);
  }
}

TEST(CollectionDeathTest, TheNextRunSettlesAKilledOneAndReadsOnlyTheRest) {
  // The dying process starts this test afresh, and must find the same folder.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr auto kFolder = "BV_TEST_KILLED_RUN";
  // Stays empty in the dying process, which uses the inherited path; the folder belongs to the
  // first process alone and so outlasts the kill.
  std::optional<test::TempDir> made;
  const char* inherited = std::getenv(kFolder);
  const std::filesystem::path folder = inherited ? inherited : made.emplace().path();
  const test::ScopedEnv handed_down(kFolder, folder.string());
  ASSERT_EXIT(die_while_reading(folder), testing::KilledBySignal(SIGKILL), "");

  const test::Sandbox sandbox{"booking"};
  seed_town(sandbox["booking"]);
  CollectingComputer restarted(folder, sandbox["booking"]);
  EXPECT_THAT(restarted.texts(kSnapshots), ElementsAre("running"));
  // The killed run's snapshot ends as partial, and its two nights still count: 7 - 2 = 5 are left
  // to read.
  EXPECT_EQ(restarted.run().nights_read, kNights - 2);
  EXPECT_THAT(restarted.texts(kSnapshots), ElementsAre("partial", "ok"));
  EXPECT_EQ(restarted.texts(kBoard).size(), kNights);
}

}  // namespace
}  // namespace belvora::collect
