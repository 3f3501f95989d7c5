/*
 * Tests two routes that pass commands to the windows through a bounded queue. A window command is
 * answered at once, even when the queue is full or closed. A theme is checked, written to a file
 * and only then announced.
 */
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using signals::UiCommand;
using testing::StartsWith;

TEST(WindowRoute, PassesCommandsOnWithoutWaiting) {
  test::TestServer api;
  const auto send = [&](std::string_view action) {
    return api.post("/api/window", fmt::format(R"({{"action": "{}"}})", action));
  };
  // Upper and lower case do not matter, but a blank before the name does, as the next request
  // shows.
  EXPECT_EQ(send("Dashboard").body, R"({"ok":true,"action":"dashboard"})");
  EXPECT_EQ(api.ui_commands.try_receive(), UiCommand::kShowDashboard);

  EXPECT_THAT(send(" quit").refusal(),
              StartsWith(R"(400 unknown window action " quit"; expected)"));
  EXPECT_EQ(send("theme_dark").status, 400);
  EXPECT_THAT(api.post("/api/window", "{}").refusal(),
              StartsWith(R"(400 expected {"action": "..."}: missing field `action`)"));

  while (api.ui_commands.try_send(UiCommand::kHide) == runtime::SendResult::kSent) continue;
  // The loop above has filled the queue, so the route must refuse instead of waiting for room.
  EXPECT_EQ(send("quit").refusal(), "503 the application is busy; try again");
  api.ui_commands.close();
  EXPECT_EQ(send("quit").refusal(), "503 the application is shutting down");
}

TEST(PrefsRoutes, KeepTheThemeAndTellTheWindows) {
  test::TestServer api;
  const auto file = api.data_dir.root / "interface.json";
  EXPECT_EQ(api.get("/api/prefs").body, "{}");
  // Valid JSON that is not an object counts as no preferences.
  test::write_file(file, "[1]");
  EXPECT_EQ(api.get("/api/prefs").body, "{}");

  EXPECT_EQ(api.post("/api/prefs", R"({"theme": "Dark"})").refusal(), "400 theme is light or dark");
  // The unknown key is dropped from both the answer and the file.
  EXPECT_EQ(api.post("/api/prefs", R"({"theme": "light", "x": 1})").body, R"({"theme":"light"})");
  EXPECT_EQ(test::read_file(file), R"({"theme":"light"})");
  EXPECT_EQ(api.get("/api/prefs").json()["theme"], "light");
  EXPECT_EQ(api.ui_commands.try_receive(), UiCommand::kThemeLight);

  std::filesystem::remove(file);
  // A directory now stands where the file belongs, so writing fails and no window may be told of
  // the theme.
  test::write_file(file / "in-the-way", "");
  EXPECT_EQ(api.post("/api/prefs", R"({"theme": "dark"})").refusal(), "500 writing interface.json");
  EXPECT_EQ(api.ui_commands.try_receive(), std::nullopt);
}

}  // namespace
}  // namespace belvora::server
