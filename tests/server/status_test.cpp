#include "support/log_capture.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

struct StatusRoutes : testing::Test {
  test::LogCapture log;
  test::TestServer api;
};

TEST_F(StatusRoutes, ListTheNewestRunsUpToALimit) {
  for (int run = 0; run < 205; ++run) api.seeded.add_run();
  EXPECT_EQ(api.get("/api/snapshots").json()[0]["id"], 205);
  for (const auto& [limit, count] :
       {std::pair("5", 5U), {"-3", 1}, {"1000", 200}, {"abc", 20}, {"+5", 20}}) {
    EXPECT_EQ(api.get(fmt::format("/api/snapshots?limit={}", limit)).json().size(), count) << limit;
  }
  api.seeded.execute("ALTER TABLE snapshot RENAME COLUMN pages_fetched TO pages");
  EXPECT_EQ(api.get("/api/snapshots").status, 500);
}

TEST_F(StatusRoutes, ShowTheEndOfTheLog) {
  EXPECT_EQ(api.get("/api/logs").body, "[]");
  test::write_file(api.data_dir.logs / "belvora.2026-03-02.log", std::string(6000, '\n') + "end\n");
  EXPECT_EQ(api.get("/api/logs?lines=0").body, R"(["end"])");
  EXPECT_EQ(api.get("/api/logs?lines=-5").json().size(), 200U);
  EXPECT_EQ(api.get("/api/logs?lines=9000").json().size(), 5000U);
}

}  // namespace
}  // namespace belvora::server
