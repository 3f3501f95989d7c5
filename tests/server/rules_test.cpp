#include "support/server/test_server.h"

namespace belvora::server {
namespace {

TEST(RuleRoutes, ExplainEachHeaderInTheOrderAsked) {
  const test::TestServer api;
  const auto* rules = R"({"rules": [{"sql": "", "stars": 4}, {"sql": "-- @radius 800 m"}]})";
  const auto headers = api.post("/api/rules/read", rules).json();
  ASSERT_EQ(headers.size(), 2);
  EXPECT_EQ(headers[0]["place"], "ganz Wien");
  EXPECT_EQ(headers[0]["stars_de"], "4★, 5★ und ohne Sterne");
  EXPECT_EQ(headers[1]["place"], "Umkreis 0,8 km");
  EXPECT_THAT(api.post("/api/rules/read", "{}").refusal(),
              testing::StartsWith("400 not a list of rules: "));
}

}  // namespace
}  // namespace belvora::server
