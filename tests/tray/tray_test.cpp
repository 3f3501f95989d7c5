/*
 * Checks the tray's texts and the rules for the autostart entry. The autostart cases build on each
 * other: one copy turns the entry on, and the others then show by what they report whether it was
 * left alone or repaired.
 */
#include "tray/tray.h"

#include "support/paths.h"
#include "support/scoped_env.h"
#include "support/testing.h"
#include "tray/registry/autostart.h"

namespace belvora::tray {
namespace {

TEST(Tray, TheTooltipIsNeverEmptyNorTooLong) {
  // With the "ä" this makes 120 characters in 121 bytes and passes whole, so the limit counts
  // characters. One more, and the text is cut to 119 and an ellipsis.
  const std::string most(119, 'x');
  EXPECT_EQ(tooltip_text("  "), "Belvora");
  EXPECT_EQ(tooltip_text(" " + most + "ä "), most + "ä");
  EXPECT_EQ(tooltip_text(most + "äö"), most + "…");
}

TEST(Tray, TheUpdateItemFollowsThePhase) {
  using enum update::UpdatePhase;
  const auto shown = [](update::UpdatePhase phase, std::optional<std::string> version) {
    const auto entry = update_item_label({.phase = phase, .current = "1.0", .version = version});
    // Brackets mark a disabled item, so one string checks both label and state.
    return entry.enabled ? entry.label : "(" + entry.label + ")";
  };
  EXPECT_EQ(shown(kAvailable, std::nullopt), "Version 1.0 – nach Updates suchen");
  EXPECT_EQ(shown(kAvailable, "2.0"), "Auf Version 2.0 aktualisieren");
  EXPECT_EQ(shown(kFailed, "2.0"), "Update auf Version 2.0 erneut versuchen");
  EXPECT_EQ(shown(kWaiting, "2.0"), "(Update wird installiert …)");
}

TEST(Autostart, KnowsADevelopmentBuild) {
  for (const char* path :
       {"/x/build/release/belvora", "/x/build/asan/belvora", "/target/x/debug/b"}) {
    EXPECT_TRUE(registry::is_build_folder(path)) << path;
  }
  // These fail on the order of the folders, on the capital letter and on what follows `build`.
  for (const char* path : {"/release/build/belvora", "/Build/release/b", "/build/.local/bin/b"}) {
    EXPECT_FALSE(registry::is_build_folder(path)) << path;
  }
}

TEST(Autostart, OnlyAnInstalledCopyTouchesTheEntryAndAMovedOneRepairsIt) {
  using namespace registry;
  const test::TempDir folder;
  // Sends the entry to the temporary folder instead of the user's own autostart folder.
  const test::ScopedEnv config("XDG_CONFIG_HOME", folder.path());
  const Copy installed{.program = "/opt/belvora"};
  const Copy moved{.program = "/new place/belvora"};
  const Copy test_instance{.program = "/other/belvora", .test_instance = true};
  const Copy development{.program = "/x/build/release/belvora"};

  EXPECT_EQ(check_autostart(installed).text(), "Off");
  EXPECT_FALSE(is_autostart_on());
  // The entry must be on before the refusals below, or "Current" after them would prove nothing.
  test::must(apply_autostart(installed, true));

  EXPECT_EQ(test::error_of(apply_autostart(test_instance, false)),
            "TestInstance: this copy leaves the autostart entry alone");
  EXPECT_FALSE(apply_autostart(development, true));
  EXPECT_EQ(check_autostart(test_instance).text(), "TestInstance");
  EXPECT_EQ(check_autostart(development).text(), "BuildFolder");
  EXPECT_EQ(check_autostart({fail("gone")}).text(), R"(Failed("locating this program: gone"))");
  EXPECT_EQ(check_autostart(installed).text(), "Current");

  // The check itself repairs the entry: the first call reports the old place, and the second finds
  // the new one.
  EXPECT_EQ(check_autostart(moved).text(), R"(Moved { from: "/opt/belvora" })");
  EXPECT_EQ(check_autostart(moved).text(), "Current");
}

}  // namespace
}  // namespace belvora::tray
