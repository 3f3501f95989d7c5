/*
 * Checks the routes that explain pricing rules and hand out the manual for them. Rule headers are
 * read into German descriptions, and the manual is served alone, with a hotel's own part after it,
 * or saved as a file. The saving case works in a temporary home folder, so the folders of the
 * person running the tests are not touched.
 */
#include "engine/rule/manual/manual.h"
#include "support/paths.h"
#include "support/scoped_env.h"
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
  // The radius is given in metres and shown in kilometres with a decimal comma: 800 m becomes 0,8
  // km.
  EXPECT_EQ(headers[1]["place"], "Umkreis 0,8 km");
  EXPECT_THAT(api.post("/api/rules/read", "{}").refusal(),
              testing::StartsWith("400 not a list of rules: "));
}

TEST(RuleRoutes, ServeTheManualAloneOrBeforeAHousesExcerpt) {
  test::TestServer api({.market = test::TownSize{}});
  const std::string rule = "SELECT date, room, 77 AS price FROM night";
  api.add_hotel("post", rule);
  const auto manual = api.get("/api/strategy/doc?hotel=");
  EXPECT_EQ(manual.headers.at("content-type"), "text/markdown; charset=utf-8");
  EXPECT_TRUE(manual.body.starts_with("# Preisregeln in SQL\r\n"));

  const auto key = api.settings.snapshot()->hotels.front().key();
  const auto described = api.get("/api/strategy/doc?hotel=" + key).body;
  ASSERT_TRUE(described.starts_with(manual.body)) << described.substr(0, 200);
  // The text after the manual has to quote the hotel's own rule.
  EXPECT_THAT(described.substr(manual.body.size()), testing::HasSubstr(rule));
  EXPECT_EQ(api.get("/api/strategy/doc?hotel=x").refusal(), "500 unbekanntes Hotel: x");
}

TEST(RuleRoutes, SaveTheManualUnderAFreeNameEvenWithoutAFileManager) {
  const test::TempDir home;
  const test::ScopedEnv own_home("HOME", home.path().string());
  const test::ScopedEnv own_config("XDG_CONFIG_HOME", home.path().string());
  // PATH leads to a folder without programs, so no file manager can be started. The variables are
  // declared before the server and so are restored only after it is gone.
  const test::ScopedEnv no_programs("PATH", home.path().string());
  const test::TestServer api;
  EXPECT_EQ(api.post("/api/strategy/doc/save").refusal(),
            "500 Der Ordner „Downloads“ ist nicht zu finden.");

  test::write_file(home / "user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Geladen\"\n");
  // The plain name is taken, so the manual must go to "(2)" and leave this file as it is.
  test::write_file(home / "Geladen/Belvora-Preisregeln.md", "mine");
  const auto saved = api.post("/api/strategy/doc/save").json();
  EXPECT_EQ(saved["name"], "Belvora-Preisregeln (2).md");
  EXPECT_EQ(saved["folder"], "Geladen");
  EXPECT_TRUE(test::read_file(saved["path"].get<std::string>()) == engine::rule::rule_manual());
  EXPECT_EQ(test::read_file(home / "Geladen/Belvora-Preisregeln.md"), "mine");
}

}  // namespace
}  // namespace belvora::server
