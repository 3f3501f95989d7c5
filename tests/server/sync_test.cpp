/*
 * Tests collecting market prices and the transfer to the hotel system that follows, with simulated
 * services on both sides. Requests start work that goes on in the background, so the tests follow
 * it through the activity route and the shared signals. A sync collects first and transfers
 * afterwards, whereas collecting chosen nights sends nothing to the hotel system. The collection
 * flag lets one collection run at a time, and a separate signal remembers that a transfer is still
 * wanted.
 */
#include "collect/run.h"
#include "store/queries/kv.h"
#include "support/log_capture.h"
#include "support/sandbox.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using test::eventually;
using testing::StartsWith;

constexpr auto kCollecting = "409 Es wird gerade gelesen. Sobald das fertig ist, geht es wieder.";

/// One house with a login, priced over three nights of a small town.
struct SyncRoutes : testing::Test {
  // The patience is how long collect-now waits before it answers. Five minutes lets a small
  // reading finish first; a tiny value makes the route answer while the reading goes on.
  explicit SyncRoutes(std::chrono::milliseconds patience = std::chrono::minutes(5))
      : api({.booking_url = booking.url(), .collect_now_patience = patience}) {
    booking.seed({{"houses", 20}});
    api.add_hotel("post");
    api.change_settings([&](config::Config& it) {
      it.market.horizon_days = 3;
      it.pms.enabled = true;
      it.hotels[0].pms = {.username = "anna", .password_sealed = api.sealer.seal("pw").value()};
    });
  }

  [[nodiscard]] json::Value activity() const { return api.get("/api/activity").json(); }
  // The flag is also clear before a collection has begun, so a recorded result is required too.
  // The result stays afterwards, so this suits the first collection of a test.
  [[nodiscard]] bool collection_ends() const {
    return eventually(
        [&] {
          return !activity()["last_market"].is_null() && !api.signals.collection_running.is_set();
        },
        std::chrono::minutes(5));
  }

  test::LogCapture log;
  test::Sandbox sandbox{"booking"};
  // Refers into the sandbox above and supplies the URL for the server below, so the order of these
  // members matters.
  const test::StandIn& booking = sandbox["booking"];
  test::TestServer api;
};

TEST_F(SyncRoutes, ASyncCollectsAndThenTransfers) {
  // A stop with nothing running is accepted and must not cancel the sync that comes next.
  EXPECT_EQ(api.post("/api/sync/stop").json()["action"], "stop");
  EXPECT_EQ(api.post("/api/sync").json()["action"], "sync");
  // Read without polling, so the run must already be registered when the route answers.
  EXPECT_EQ(activity()["market"]["by"], "hand");
  ASSERT_TRUE(collection_ends());
  EXPECT_EQ(activity()["last_market"]["status"], "ok");
  // The transfer starts only after the collection, so it needs a wait of its own.
  EXPECT_TRUE(eventually([&] { return activity()["last_hotel"].is_object(); }));
  EXPECT_GT(api.hotel_system.prices_sent, 0U);
  EXPECT_TRUE(eventually([&] {
    return api.seeded.call(store::queries::kv_get, store::queries::kLastSyncKey).has_value();
  }));
}

TEST_F(SyncRoutes, AStopEndsTheCollectionAndWithdrawsItsTransfer) {
  // Searches now hang, which keeps the collection open until it is stopped.
  booking.switches({{"faults", {{{"effect", "hang"}, {"path", "/api/search"}}}}});
  api.post("/api/sync");
  ASSERT_TRUE(eventually([&] { return activity()["market"]["planned"] > 0; }));
  EXPECT_EQ(api.post("/api/sync").refusal(), kCollecting);
  EXPECT_EQ(api.post("/api/collect-now", R"({"from": "2026-03-02"})").refusal(), kCollecting);

  api.post("/api/sync/stop");
  ASSERT_TRUE(collection_ends());
  // If the wish for a transfer outlived the stop, prices could still go out after it.
  EXPECT_FALSE(api.signals.transfer_wanted);
  EXPECT_EQ(activity()["hotel_running"], false);
  EXPECT_EQ(api.hotel_system.sign_ins, 0);
}

TEST_F(SyncRoutes, ASyncThatLosesTheRaceLeavesItsTransferToTheWinner) {
  // Holding the flag plays the part of a collection already under way. The sync returns false, but
  // its wish for a transfer stays for the holder to carry out.
  const auto winner = api.signals.collection_running.try_take();
  EXPECT_FALSE(api.runtime.block_on(collect::sync(api.collect, collect::Trigger::kHand)));
  EXPECT_TRUE(api.signals.transfer_wanted);
}

TEST_F(SyncRoutes, OnlyAStopAskedDuringALinkCheckShowsAsStopping) {
  // This stop comes before the check and must not make it look as if it were stopping.
  api.post("/api/sync/stop");
  api.hotel_system.answering.set(false);
  const auto check = api.begin("POST", "/api/pms/check");
  ASSERT_TRUE(eventually([&] { return api.hotel_system.open_sessions == 1; }));
  EXPECT_EQ(activity()["hotel_running"], true);
  EXPECT_EQ(activity()["stopping"], false);
  api.post("/api/sync/stop");
  EXPECT_EQ(activity()["stopping"], true);
}

TEST_F(SyncRoutes, ChosenNightsAreOrderedAndHeldToTheComingOnes) {
  // A date that does not exist, a wrong type and a null are refused alike, before anything is
  // read.
  for (const char* body :
       {"", "{}", R"({"from": "2026-02-30"})", R"({"from": 1})",
        R"({"from": "2026-03-02", "to": "soon"})", R"({"from": "2026-03-02", "town": null})"}) {
    EXPECT_THAT(api.post("/api/collect-now", body).refusal(), StartsWith("400 expected")) << body;
  }
  // The dates are in reverse and partly past. Put in order and cut off at today, 2 March 2026,
  // they leave the nights of 2 and 3 March. The blank before the first date is ignored.
  const auto answer =
      api.post("/api/collect-now", R"({"from": " 2026-03-03", "to": "2020-01-01", "town": true})")
          .json();
  EXPECT_EQ(answer["ok"], true);
  EXPECT_EQ(answer["nights"], 2);
  EXPECT_EQ(answer["report"]["scope"], "town");
  EXPECT_EQ(activity()["market"]["by"], "night");
  EXPECT_EQ(api.hotel_system.sign_ins, 0);
}

struct ImpatientSyncRoutes : SyncRoutes {
  ImpatientSyncRoutes() : SyncRoutes(std::chrono::milliseconds(1)) {}
};

TEST_F(ImpatientSyncRoutes, ALongReadingGoesOnAfterTheAnswer) {
  // The two checks lie one second either side of the cutoff: 09:00:00 counts as landed in this
  // reading, 08:59:59 does not. That gives one landed night out of two.
  api.seeded.execute(R"(
      INSERT INTO night_check (source, stay_date, occupancy, ok, checked_at) VALUES
        ('booking', '2027-07-15', 2, 1, '2026-03-02T09:00:00Z'),
        ('booking', '2027-07-14', 2, 1, '2026-03-02T08:59:59Z'))");
  const auto answer =
      api.post("/api/collect-now", R"({"from": "2027-07-14", "to": "2030-01-01"})").json();
  EXPECT_EQ(answer["timed_out"], true);
  EXPECT_EQ(answer["ok"], false);
  EXPECT_EQ(answer["nights"], 2);
  EXPECT_EQ(answer["landed"], 1);
  ASSERT_TRUE(collection_ends());
  // The reading went on after the early answer and brought in the other night as well.
  EXPECT_EQ(activity()["last_market"]["nights_landed"], 2);
}

TEST(SyncSettingsRoutes, SwitchTheTimerAndClaimTheReadingRole) {
  const test::TestServer api;
  // Returns the stored minutes, not those sent, so the limits show: 0 becomes 1 and 100000 becomes
  // 1440. A null leaves the last value, and a negative number is refused instead of being raised.
  const auto minutes_after = [&](std::string_view body) {
    EXPECT_EQ(api.post("/api/sync/auto", body).json()["action"], "auto sync");
    return api.settings.snapshot()->collection.auto_sync_minutes;
  };
  EXPECT_EQ(minutes_after(R"({"every_minutes": 0})"), 1U);
  EXPECT_EQ(minutes_after(R"({"every_minutes": 100000})"), 1440U);
  EXPECT_EQ(minutes_after(R"({"on": true, "every_minutes": null})"), 1440U);
  EXPECT_TRUE(api.settings.snapshot()->collection.auto_sync);
  EXPECT_THAT(api.post("/api/sync/auto", R"({"every_minutes": -5})").refusal(),
              StartsWith(R"(400 expected {"on": true|false, "every_minutes": 1-1440}: )"));

  const auto reader = [&] { return json::to_text(api.get("/api/activity").json()["reader"]); };
  // The role belongs to another computer at first; claiming it replaces both the owner and the
  // name shown.
  api.change_settings([](config::Config& it) { it.collection.reader = {"other", "Büro"}; });
  EXPECT_EQ(reader(), R"({"here":false,"name":"Büro"})");
  EXPECT_EQ(api.post("/api/sync/reader").json()["action"], "reader");
  EXPECT_EQ(reader(), R"({"here":true,"name":"Rezeption"})");
}

}  // namespace
}  // namespace belvora::server
