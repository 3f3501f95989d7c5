/*
 * Checks what the windows take from outside: messages from a page, screen sizes, the theme file
 * and the browser folders. Most cases are odd input, which must end in a usable default or in no
 * command.
 */
#include <cmath>

#include "support/paths.h"
#include "support/testing.h"
#include "ui/dashboard.h"
#include "ui/folders.h"

namespace belvora::ui {
namespace {

using signals::UiCommand;

TEST(Ui, ReadsCommandsFromAPagesMessages) {
  // Case and surrounding blanks, the no-break space included, do not matter. `action` counts only
  // where `cmd` is absent: a `cmd` that is a number or null still hides it.
  const std::vector<std::pair<std::string, std::optional<UiCommand>>> cases = {
      {R"({"cmd":" Show_Dashboard\u00a0"})", UiCommand::kShowDashboard},
      {R"({"cmd":"theme_light","action":"quit"})", UiCommand::kThemeLight},
      {R"({"action":"exit"})", UiCommand::kQuit},
      {R"({"cmd":5,"action":"quit"})", std::nullopt},
      {R"({"cmd":null,"action":"quit"})", std::nullopt},
      {R"({"cmd":"explode"})", std::nullopt},
      {R"(["quit"])", std::nullopt},
      {"quit", std::nullopt},
  };
  for (const auto& [body, command] : cases) EXPECT_EQ(handle_ipc_message(body), command) << body;
}

TEST(Ui, CentresTheWindowAndKeepsItUsable) {
  // The size is scaled, then centred: 1380 * 2 = 2760 wide, so x is (3840 - 2760) / 2 = 540, and y
  // is 40 + (2120 - 1800) / 2 = 200.
  EXPECT_EQ(dashboard_rect({{0, 40, 3840, 2120}, 2}, 1380, 900), (Rect{540, 200, 2760, 1800}));
  EXPECT_EQ(dashboard_rect({{0, 0, 1280, 720}, 1}, 1e300, 900), (Rect{0, 0, 1280, 720}));
  // The least size of 320 by 240 wins over a smaller screen, so the corner becomes negative.
  EXPECT_EQ(dashboard_rect({{0, 0, 300, 200}, 1}, 1380, 900), (Rect{-10, -20, 320, 240}));
  // A scale of 12 or NAN counts as 1, and a size of 0 or NAN becomes the least size.
  EXPECT_EQ(dashboard_rect({{0, 0, 1000, 1000}, 12}, 0, 500), (Rect{340, 250, 320, 500}));
  EXPECT_EQ(dashboard_rect({{0, 0, 1000, 1000}, NAN}, 500, NAN), (Rect{250, 380, 500, 240}));
}

TEST(Ui, TheThemeIsDarkUnlessItIsPlainlyLight) {
  const test::TempDir folder;
  EXPECT_EQ(read_interface_theme(folder.path()), Theme::kDark);
  for (const char* text : {R"({"theme":"Light"})", R"({"theme":1})", R"("light")", "{"}) {
    test::write_file(folder / "interface.json", text);
    EXPECT_EQ(read_interface_theme(folder.path()), Theme::kDark) << text;
  }
  test::write_file(folder / "interface.json", R"({"theme":"light"})");
  EXPECT_EQ(read_interface_theme(folder.path()), Theme::kLight);
}

TEST(Ui, DiscardsOnlyTheBrowserFoldersThatNothingUses) {
  const test::TempDir folder;
  const auto dir = moved::DataDir::at(folder.path());
  for (const char* name : {"webview", "pms-browser", "pms-webview"}) {
    test::write_file(folder / name / "cookies", "");
  }
  prepare_webview_folders(dir, folder / "belvora", config::BrowserEngine::kEdge);
  // `is_empty` throws for a missing path, so the folder must still exist.
  EXPECT_TRUE(is_empty(dir.webview));
  EXPECT_TRUE(exists(folder / "pms-browser/cookies"));

  prepare_webview_folders(dir, folder / "belvora", config::BrowserEngine::kWebview2);
  EXPECT_FALSE(exists(folder / "pms-browser"));
  EXPECT_TRUE(exists(folder / "pms-webview/cookies"));
}

}  // namespace
}  // namespace belvora::ui
