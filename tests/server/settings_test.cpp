/*
 * Tests how settings are saved over the API and what the server does once they change. The route
 * cases send back an edited view and check that secrets stay hidden, newer changes survive and a
 * refused save leaves no trace. The watch cases change settings directly and poll the database,
 * because repricing and clearing old market data happen in the background. The last case covers
 * the one-time choice about settings left from before.
 */
#include "server/reprice.h"
#include "shared/edits.h"
#include "shared/state.h"
#include "support/log_capture.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

struct SettingsRoutes : testing::Test {
  // Returns the server's answer as the next view, so a test can go on editing from the state just
  // saved.
  json::Value save(const json::Value& view) const {
    return api.post("/api/config", json::to_text(view)).json();
  }
  // Read from the settings snapshot because the API does not give the sealed text out. At least
  // one hotel must exist, or at(0) throws.
  [[nodiscard]] std::string sealed_password() const {
    return api.settings.snapshot()->hotels.at(0).pms.password_sealed;
  }

  test::LogCapture log;
  test::TestServer api;
};

TEST_F(SettingsRoutes, APasswordGoesInAndNeverComesBack) {
  // Three login states: a new password, a sealed text supplied by the client, and no login. The
  // second counts as connected, but its password is not reported as set.
  auto view = api.post("/api/config", R"({"hotels": [
      {"id": "post", "pms": {"username": "anna", "password": " s3cret "}},
      {"id": "annex", "pms": {"username": "anna", "password_sealed": "abcd"}}, {"id": "lone"}]})")
                  .json();
  const std::string sealed = sealed_password();
  // The blanks around the password are part of it and must survive.
  EXPECT_EQ(api.sealer.unseal(sealed), " s3cret ");
  for (const auto& [place, set, connected] :
       {std::tuple(0, true, true), {1, false, true}, {2, false, false}}) {
    EXPECT_EQ(view["hotels"][place]["pms"]["password_set"], set) << place;
    EXPECT_EQ(view["hotels"][place]["pms"]["connected"], connected) << place;
  }
  EXPECT_THAT(api.get("/api/config").body + log.text(), Not(HasSubstr(sealed)));

  // A blank password means "keep the stored one". The swap moves only the other two hotels, so
  // sealed_password still reads the first.
  view["hotels"][0]["pms"]["password"] = " ";
  std::swap(view["hotels"][1], view["hotels"][2]);
  view = save(view);
  EXPECT_EQ(sealed_password(), sealed);

  // The numeric username makes the save fail while a real password is in the request; neither the
  // answer, the log nor the file may repeat it.
  view["hotels"][0]["pms"] = {{"password", "s3cret"}, {"username", 1}};
  const auto refused = api.post("/api/config", json::to_text(view));
  EXPECT_THAT(refused.refusal(), StartsWith("400 configuration is not valid: "));
  EXPECT_THAT(refused.body + log.text() + test::read_file(api.data_dir.config),
              Not(HasSubstr("s3cret")));
}

TEST_F(SettingsRoutes, ASaveKeepsWhatChangedSinceThePageLoadedAndWhatItDoesNotName) {
  api.change_settings([](config::Config& it) { it.market.city = {"-7", "Graz", "Graz", "at"}; });
  auto view = api.get("/api/config").json();
  // Changed after the view was fetched, so the view still holds the old value when it is saved.
  // The save must not turn the timer back.
  ASSERT_TRUE(shared::set_auto_sync(*api.shared, true, std::nullopt));

  view["market"]["horizon_days"] = 90;
  // A key missing from the request means "unchanged", not "clear it".
  view["market"].erase("city");
  view["ui"]["sidebar_rows"] = 3;
  view = save(view);
  EXPECT_EQ(view["collection"]["auto_sync"], true);
  EXPECT_EQ(view["market"]["horizon_days"], 90);
  EXPECT_EQ(view["market"]["city"]["name"], "Graz");
  EXPECT_EQ(api.settings.snapshot()->ui.sidebar_rows, 3U);
  EXPECT_EQ(view["shared"]["seq"], api.shared->sync_view().seq);
}

TEST_F(SettingsRoutes, ARefusedSaveChangesNothing) {
  const std::string before = api.get("/api/config").body;
  EXPECT_THAT(api.post("/api/config", "{").refusal(),
              StartsWith("400 configuration is not valid JSON: "));
  // These are valid JSON of the wrong shape and get a different message from the broken text
  // above.
  for (const char* body : {R"({"hotels": "x"})", "null", "7", "[]"}) {
    EXPECT_THAT(api.post("/api/config", body).refusal(),
                StartsWith("400 configuration is not valid: "))
        << body;
  }
  // A directory in place of the key file makes sealing fail, and with it the save.
  std::filesystem::create_directory(api.data_dir.root / "seal.key");
  EXPECT_THAT(api.post("/api/config", R"({"hotels": [{"pms": {"password": "x"}}]})").refusal(),
              StartsWith("500 the system would not encrypt"));
  std::filesystem::remove(api.data_dir.config);
  // The config path is now a directory with something in it, so the settings file cannot be
  // written there. No password is sent, which keeps the sealing failure above out of this step.
  test::write_file(api.data_dir.config / "in-the-way", "");
  EXPECT_THAT(api.post("/api/config", R"({"ui": {"sidebar_rows": 3}, "hotels": [{}]})").refusal(),
              StartsWith("500 Die Einstellungen konnten nicht gespeichert werden: writing config"));
  EXPECT_EQ(api.get("/api/config").body, before);
}

struct SettingsWatch : testing::Test {
  // The argument is pasted in after FROM, so it can carry a WHERE clause as well as a table name.
  [[nodiscard]] bool any(std::string_view rows) const {
    return !api.seeded.texts(fmt::format("SELECT 1 FROM {} LIMIT 1", rows)).empty();
  }
  // The rule gives every night the same price, so the price found in the database tells which rule
  // was used: 111 euros appear as 11100 cents.
  void set_rule(int euros) const {
    api.change_settings([&](config::Config& it) {
      it.hotels.at(0).strategy.sql =
          fmt::format("SELECT date, room, {} AS price FROM night", euros);
    });
  }

  test::LogCapture log;
  test::TestServer api{{.market = test::TownSize{.houses = 10, .nights = 3}}};
};

TEST_F(SettingsWatch, PricesAgainAndWakesThePageAlsoAfterAFailure) {
  api.add_hotel("post");
  set_rule(111);
  EXPECT_TRUE(test::eventually([&] { return any("recommendation WHERE target_price = 11100"); }));

  // From here on each new recommendation is rejected, so the repricing below fails. The revision
  // must rise all the same, or a waiting page would not wake.
  api.seeded.execute(
      "CREATE TRIGGER refuse BEFORE INSERT ON recommendation BEGIN SELECT raise(ABORT, 'no'); END");
  const auto before = api.signals.change_revision.value();
  reprice(api.state, "why");
  EXPECT_GT(api.signals.change_revision.value(), before);
  EXPECT_TRUE(log.contains(R"(reason="why")"));
}

TEST_F(SettingsWatch, ForgetsTheMarketOnlyForAnotherTown) {
  api.change_settings([](config::Config& it) {
    it.market.city.label = "Wien";
    it.market.region = "AT-6";
  });
  // The new region's calendar shows that the change has been dealt with; only then does it mean
  // something that the market rates are still there.
  ASSERT_TRUE(test::eventually([&] { return any("calendar_source WHERE region = 'AT-6'"); }));
  EXPECT_TRUE(any("market_rate"));

  api.change_settings([](config::Config& it) { it.market.city = {"-7", "Graz", "Graz", "at"}; });
  // Another city empties the rates and the fetch cache, while the record of past runs stays.
  EXPECT_TRUE(test::eventually([&] { return !any("market_rate") && !any("fetch_cache"); }));
  EXPECT_TRUE(any("snapshot"));
}

TEST(LegacyRoute, EitherChoiceKeepsTheHousesWhenTheOldSettingsAreAllThereIs) {
  for (const auto& [body, action] : {std::pair(R"({"take": true})", "legacy taken over"),
                                     {R"({"take": false})", "legacy put away"}}) {
    const test::TestServer api({.prepare = [](test::SeededTown& town) {
      test::write_file(town.folder() / "config.toml", "[[hotels]]\nid = \"post\"\n");
    }});
    // A malformed answer does not use up the choice: the next request still succeeds.
    EXPECT_THAT(api.post("/api/settings/legacy", "{}").refusal(),
                StartsWith(R"(400 expected {"take": true|false}: )"));
    EXPECT_EQ(api.post("/api/settings/legacy", body).json()["action"], action);

    EXPECT_EQ(api.get("/api/config").json()["hotels"].size(), 1U);
    // value() throws if nothing is pending, so this also checks that either choice leaves an
    // entry.
    const auto pending = api.shared->snapshot()->kept.pending.value();
    EXPECT_TRUE(json::same(pending.on, pending.doc));
    EXPECT_EQ(api.post("/api/settings/legacy", "[true]").refusal(),
              "400 Es gibt keine früheren Einstellungen dieses Computers mehr.");
  }
}

}  // namespace
}  // namespace belvora::server
