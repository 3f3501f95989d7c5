/*
 * Tests the settings service on one computer without a platform. An edit has to reach the store
 * before it shows in the settings in effect, in the town or in the signals. The tests break that
 * chain by making the store refuse writes or by planting stored text, and use restart() to see
 * what is read back.
 */
#include "computer.h"
#include "shared/edits.h"
#include "support/log_capture.h"

namespace belvora::shared {
namespace {

using config::Config;
using testing::HasSubstr;

// Inserts into `kv` fail while reads still work, until the trigger is dropped.
constexpr const char* kRefuseWrites =
    "CREATE TRIGGER refuse BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'disk full'); END";
constexpr const char* kOldFile = R"(
[[hotels]]
name = "Sonne"
pms = { username = "anna", password_sealed = "00" }
)";

config::City graz() {
  return {"7", "Graz", "Graz, Styria", "at"};
}

class Service : public testing::Test {
 protected:
  test::LogCapture log_;
  Computer pc_;
  std::filesystem::path config_toml_ = pc_.dir / "config.toml";
};

TEST_F(Service, AnEditTakesEffectAndSurvivesARestart) {
  EXPECT_TRUE(std::filesystem::exists(config_toml_));
  pc_.set_price("a", 9900);
  ASSERT_TRUE(pc_.save([](Config& settings) {
    settings.hotels = {{.name = "Sonne", .pms = {.username = "anna", .password_sealed = "c0ffee"}}};
    settings.market.city = graz();
  }));
  ASSERT_TRUE(set_auto_sync(*pc_.service, true, std::nullopt));
  ASSERT_TRUE(set_reader(*pc_.service, {"m", "Desk"}));
  EXPECT_EQ(pc_.stored_parts().manual_prices.at(0).price, 99_eur);
  // Counting starts at 1, and the price, the save, the auto sync and the reader add one each.
  EXPECT_EQ(pc_.view().seq, 5U);
  // The sealed password takes effect on this computer but must stay out of the document that is
  // shared.
  EXPECT_THAT(json::to_text(pc_.document()), testing::Not(HasSubstr("c0ffee")));
  const Config before = *pc_.in_effect.snapshot();
  EXPECT_EQ(before.primary_hotel.pms.password_sealed, "c0ffee");
  EXPECT_TRUE(before.collection.auto_sync && before.collection.reader);
  EXPECT_EQ(pc_.town.current_city(), graz());

  // Blanked first, so that the values after the restart can only come from what was stored.
  pc_.in_effect.replace({});
  pc_.town.publish_city({});
  pc_.restart();
  EXPECT_EQ(*pc_.in_effect.snapshot(), before);
  EXPECT_EQ(pc_.town.current_city(), graz());
}

TEST_F(Service, AnEditThatChangesNothingOrRefusesWakesNobody) {
  pc_.set_price("a", 1);
  const auto revisions = [&] {
    return std::pair(pc_.signals.settings_changed.value(), pc_.signals.change_revision.value());
  };
  const auto before = revisions();
  pc_.set_price("a", 1);
  const auto refused = pc_.service->edit_document([](Doc& doc) -> EditResult {
    // The list is emptied before the refusal to show that a refused edit leaves nothing behind.
    doc.manual_prices.clear();
    return refuse("nein");
  });
  EXPECT_EQ(refused.error().text, "nein");
  // An update that changes nothing must not raise the revision either.
  pc_.signals.status.update([](model::AppStatus&) {});
  EXPECT_EQ(revisions(), before);
}

TEST_F(Service, SettingsThatCannotBeStoredChangeNothingNotEvenTheTown) {
  pc_.execute(kRefuseWrites);
  const auto saved = pc_.save([](Config& settings) { settings.market.city = graz(); });
  EXPECT_EQ(saved.error().kind, EditError::Kind::kNotSaved);
  EXPECT_THAT(saved.error().text, HasSubstr("disk full"));
  EXPECT_EQ(pc_.town.current_city(), config::City{});
  EXPECT_EQ(pc_.in_effect.snapshot()->market.city, config::City{});
  EXPECT_EQ(pc_.view().pending_since, std::nullopt);
}

TEST_F(Service, ASaveKeepsWhatChangedSinceTheUserLooked) {
  ASSERT_TRUE(pc_.save([&](Config& settings) {
    settings.pricing.min_move = 5_eur;
    // Plays a second edit that lands while the first is being made. Saving the whole settings as
    // first read would undo the 15 minutes.
    EXPECT_TRUE(set_auto_sync(*pc_.service, std::nullopt, 15));
  }));
  EXPECT_EQ(pc_.in_effect.snapshot()->pricing.min_move, 5_eur);
  EXPECT_EQ(pc_.in_effect.snapshot()->collection.auto_sync_minutes, 15U);
}

TEST_F(Service, ThisComputersOwnPartTakesEffectWithoutBeingShared) {
  ASSERT_TRUE(pc_.save([](Config& settings) { settings.ui.sidebar_rows = 12; }));
  EXPECT_EQ(pc_.in_effect.snapshot()->ui.sidebar_rows, 12U);
  EXPECT_EQ(pc_.view().pending_since, std::nullopt);
}

TEST_F(Service, OnlyAShortenedHorizonForgetsNights) {
  pc_.clock.set("2026-03-01T09:00:00Z");
  ASSERT_TRUE(pc_.save([](Config& settings) { settings.market.horizon_days = 120; }));
  // With 1 March as the first night, the 120th is 28 June; the horizon before reached the 180th,
  // 27 August.
  EXPECT_TRUE(log_.contains("forgotten after=2026-06-28 through=2026-08-27"));

  const std::string before = log_.text();
  // Loading the stored 120 days over the defaults is no shortening, and neither is the step to
  // 150, so nothing more is logged.
  pc_.in_effect.replace({});
  pc_.restart();
  ASSERT_TRUE(pc_.save([](Config& settings) { settings.market.horizon_days = 150; }));
  EXPECT_EQ(log_.text(), before);
}

TEST_F(Service, AnOldConfigTomlIsSplitOnlyOnceTheStoreHoldsItsSettings) {
  test::write_file(config_toml_, kOldFile);
  // Has to come before the trigger, which would refuse this row too.
  pc_.execute("INSERT INTO kv (key, value) VALUES ('offer_prefs', '{\"lang\":\"en\"}')");
  pc_.execute(kRefuseWrites);
  pc_.restart();
  // While the store refuses, the file is the only lasting copy and must stay untouched, though its
  // hotels already take effect.
  EXPECT_EQ(test::read_file(config_toml_), kOldFile);
  EXPECT_EQ(pc_.in_effect.snapshot()->hotels.size(), 1U);

  pc_.execute("DROP TRIGGER refuse");
  pc_.restart();
  EXPECT_EQ(test::read_file(pc_.dir / "config.toml.before-1.25"), kOldFile);
  EXPECT_THAT(test::read_file(config_toml_), testing::Not(HasSubstr("hotels")));

  // The file no longer names hotels, so this start has to find them in the store, together with
  // the preferences planted above.
  pc_.restart();
  EXPECT_EQ(pc_.in_effect.snapshot()->hotels.at(0).pms.username, "anna");
  EXPECT_EQ(pc_.document().offer_prefs["lang"], "en");
}

TEST_F(Service, TakingOverOldSettingsKeepsThemWhenTheyAreAllThereIs) {
  test::write_file(config_toml_, kOldFile);
  pc_.restart();
  ASSERT_TRUE(pc_.service->take_over_legacy());
  EXPECT_EQ(pc_.in_effect.snapshot()->hotels.size(), 1U);
  // The first call used up the old settings, so a second has nothing to take over and is refused
  // with a message.
  EXPECT_EQ(pc_.service->take_over_legacy().error().kind, EditError::Kind::kMessage);
}

TEST_F(Service, StartsWithTheDefaultsWhenTheStoredStateIsOfNoUse) {
  // Text that cannot be parsed is given up, and the computer goes on with settings that can be
  // edited.
  pc_.execute("INSERT INTO kv (key, value) VALUES ('shared_settings', 'rubbish')");
  pc_.restart();
  EXPECT_TRUE(log_.contains("the platform gives it again"));
  EXPECT_TRUE(pc_.view().editable);

  // This text parses, but hotels is a number. The defaults apply again, yet the state is kNewer.
  pc_.execute(R"(UPDATE kv SET value = '{"legacy":[{"config":{"hotels":1}},"T",false]}'
                 WHERE key = 'shared_settings')");
  pc_.restart();
  EXPECT_TRUE(log_.contains("this computer starts with the defaults"));
  EXPECT_EQ(pc_.view().state, model::SyncState::kNewer);
}

}  // namespace
}  // namespace belvora::shared
