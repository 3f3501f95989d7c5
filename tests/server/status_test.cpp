/*
 * Tests the routes a page uses to follow the server: the long poll, the sidebar, the list of runs
 * and the log. Long polls are opened without waiting for their answers, then ended one kind at a
 * time by a live result, a new revision or their own time limit. The other cases seed more data
 * than a route will return and check where it cuts off.
 */
#include "store/queries/results.h"
#include "support/log_capture.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

struct StatusRoutes : testing::Test {
  test::LogCapture log;
  test::TestServer api;
};

TEST_F(StatusRoutes, TheLongPollEndsOnlyForWhatTheClientHasNotSeen) {
  // Raises the revision so that a client which names none has something new to see and is answered
  // at once.
  api.signals.change_revision.bump();
  const auto first = api.get("/api/wait").json();
  EXPECT_EQ(first["changed"], true);
  EXPECT_EQ(first["status"], api.get("/api/status").json());
  EXPECT_TRUE(api.engine.live().is_watched());
  const auto rev = first["rev"].get<std::uint64_t>();
  const auto wait = [&](std::uint64_t seen, std::string_view more) {
    return api.begin("GET", fmt::format("/api/wait?rev={}&{}", seen, more));
  };
  EXPECT_EQ(wait(rev, "live=0&max_wait=0").receive().json()["changed"], false);

  // Only this poll names a live count, so the live result below ends it; the others must stay open
  // until the revision moves.
  auto with_live = wait(rev, "live=0");
  // Many more than there are workers.
  std::vector<test::Connection> without_live;
  for (int i = 0; i < 50; ++i) without_live.push_back(wait(rev, ""));
  // Its revision is ahead of the server's. The later bump only reaches rev + 1, still below rev +
  // 100, so the poll runs out with nothing changed.
  auto from_before_a_restart = wait(rev + 100, "max_wait=1");

  ASSERT_TRUE(api.engine.live().publish({{.property_key = "post"}}, 0));
  EXPECT_EQ(with_live.receive().json()["live"], 1);
  api.signals.change_revision.bump();
  for (auto& poll : without_live) EXPECT_EQ(poll.receive().json()["rev"], rev + 1);
  EXPECT_EQ(from_before_a_restart.receive().json()["changed"], false);
}

TEST_F(StatusRoutes, TheSidebarShowsTheMostPressingAndCountsTheRest) {
  EXPECT_EQ(api.get("/api/sidebar").json()["hotel"], "Neues Hotel");
  std::vector<model::Recommendation> recommendations;
  // Opportunities rise from 100 to 109 cents, but night 9 has a confidence just under 0.45 and is
  // left out. Nine remain: night 8 leads, seven are shown and two are counted as more.
  for (int night = 0; night < 10; ++night) {
    recommendations.push_back({.property_key = "post",
                               .stay_date = api.clock.today() + night,
                               .action = model::PriceAction::kRaise,
                               .confidence = night == 9 ? 0.449 : 0.45,
                               .revenue_opportunity = Cents(100 + night)});
  }
  api.seeded.call(store::queries::write_recommendations, api.seeded.snapshot_id(), recommendations);
  const auto sidebar = api.get("/api/sidebar").json();
  EXPECT_EQ(sidebar["rows"].size(), 7U);
  EXPECT_EQ(sidebar["rows"][0]["lead_days"], 8);
  EXPECT_EQ(sidebar["more"], 2);
}

TEST_F(StatusRoutes, ListTheNewestRunsUpToALimit) {
  for (int run = 0; run < 205; ++run) api.seeded.add_run();
  EXPECT_EQ(api.get("/api/snapshots").json()[0]["id"], 205);
  // Numbers are held between 1 and 200, while text that is not accepted as a number, "+5"
  // included, gives the default of 20.
  for (const auto& [limit, count] :
       {std::pair("5", 5U), {"-3", 1}, {"1000", 200}, {"abc", 20}, {"+5", 20}}) {
    EXPECT_EQ(api.get(fmt::format("/api/snapshots?limit={}", limit)).json().size(), count) << limit;
  }
  // Renaming a column makes the query fail, which must show as a 500 and not as an empty list.
  api.seeded.execute("ALTER TABLE snapshot RENAME COLUMN pages_fetched TO pages");
  EXPECT_EQ(api.get("/api/snapshots").status, 500);
}

TEST_F(StatusRoutes, ShowTheEndOfTheLog) {
  EXPECT_EQ(api.get("/api/logs").body, "[]");
  test::write_file(api.data_dir.logs / "belvora.2026-03-02.log", std::string(6000, '\n') + "end\n");
  EXPECT_EQ(api.get("/api/logs?lines=0").body, R"(["end"])");
  // Zero is raised to one line, but a negative count falls back to the default of 200; 9000 is cut
  // to 5000.
  EXPECT_EQ(api.get("/api/logs?lines=-5").json().size(), 200U);
  EXPECT_EQ(api.get("/api/logs?lines=9000").json().size(), 5000U);
}

}  // namespace
}  // namespace belvora::server
