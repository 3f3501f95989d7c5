/*
 * Drives the hotel-system routes through a test server: transfer, link check, login probe and the
 * status they report. Work against the simulated hotel system is held open by making it stop
 * answering, which lets a test look at the state in between. Since that work goes on beside the
 * test, its end is polled for with eventually.
 */
#include "support/log_capture.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using test::eventually;

struct PmsRoutes : testing::Test {
  // Replaces the whole hotel list, so a second call would not add another hotel. The password is
  // sealed with the server's own sealer, which has to open it again later.
  void add_hotel(std::string_view password = "pw") const {
    api.change_settings([&](config::Config& it) {
      it.pms.enabled = true;
      it.hotels = {
          {.id = "post",
           .pms = {.username = "anna", .password_sealed = api.sealer.seal(password).value()},
           .rooms = {{.room_class = RoomClass::kDouble, .count = 12}}}};
    });
  }
  [[nodiscard]] json::Value status() const { return api.get("/api/pms/status").json(); }

  test::LogCapture log;
  test::TestServer api;
};

TEST_F(PmsRoutes, TransferOneAtATimeAndReportIt) {
  EXPECT_EQ(api.get("/api/pms/adapters").json()[0]["id"], "gastrix");
  EXPECT_EQ(api.post("/api/pms/sync").refusal(),
            "400 no credentials are stored for the hotel system");
  add_hotel();
  const auto plan = api.get("/api/pms/preview").json();
  // With today as the first night, 179 days on makes a range of 180 nights.
  EXPECT_EQ(plan["to"], (api.clock.today() + 179).text());
  EXPECT_EQ(api.hotel_system.sign_ins, 0);

  // Without an answer the first transfer stays open, so the second sync and the check both run
  // into it.
  api.hotel_system.answering.set(false);
  EXPECT_EQ(api.post("/api/pms/sync").json()["action"], "pms-sync");
  EXPECT_EQ(api.post("/api/pms/sync").refusal(), "503 a transfer is already running");
  EXPECT_EQ(api.post("/api/pms/check").refusal(),
            "409 Gerade läuft eine Übertragung; gleich noch einmal.");
  EXPECT_EQ(status()["running"], true);

  api.hotel_system.answering.set(true);
  ASSERT_TRUE(eventually([&] { return status()["running"] == false; }));
  EXPECT_EQ(status()["last"]["from"], api.clock.today().text());
}

TEST_F(PmsRoutes, CheckTheLinksAndKeepThem) {
  add_hotel();
  EXPECT_EQ(api.get("/api/pms/links").body, "[]");
  const auto checked = api.post("/api/pms/check");
  EXPECT_EQ(checked.json()[0]["ok"], true);
  EXPECT_EQ(api.get("/api/pms/links").body, checked.body);
}

TEST_F(PmsRoutes, AClientThatHangsUpReleasesItsCheck) {
  add_hotel();
  api.hotel_system.answering.set(false);
  {
    const auto check = api.begin("POST", "/api/pms/check");
    // Wait until the check holds a session; the connection closes when the block ends, and that
    // hang-up has to free it.
    ASSERT_TRUE(eventually([&] { return api.hotel_system.open_sessions == 1; }));
  }
  EXPECT_TRUE(eventually([&] { return status()["running"] == false; }));
  EXPECT_EQ(api.hotel_system.open_sessions, 0);
}

TEST_F(PmsRoutes, ProbeWithTheLoginAskedFor) {
  add_hotel();
  EXPECT_EQ(api.post("/api/pms/probe", "no JSON").body, R"("anna")");
  EXPECT_EQ(api.post("/api/pms/probe", R"({"property_key": "other"})").refusal(),
            "400 no credentials are stored for that hotel");
  // This text did not come from the sealer, so opening it fails.
  api.change_settings([](config::Config& it) { it.hotels[0].pms.password_sealed = "abcd"; });
  EXPECT_EQ(api.post("/api/pms/probe").refusal(), "500 the stored password could not be decrypted");
}

}  // namespace
}  // namespace belvora::server
