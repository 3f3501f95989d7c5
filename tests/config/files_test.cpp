/*
 * Checks two TOML files: config.toml with a computer's own window, browser and login settings, and
 * deployment.toml with the platform's addresses and token. Settings are written as text, read
 * back, saved through a temporary file and moved aside when unreadable. The token is sealed inside
 * its file at the first start and opened from there at later ones. Errors must name the place of a
 * fault without showing a password or the token.
 */
#include <limits>

#include "config/deployment.h"
#include "config/local/settings_file.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/paths.h"
#include "support/testing.h"

namespace belvora::config {
namespace {

namespace fs = std::filesystem;
using local::LocalConfig;
using test::error_of;
using test::must;
using testing::HasSubstr;
using testing::Not;

TEST(ConfigToml, HasAFixedLayout) {
  const LocalConfig own{.browser = {BrowserEngine::kEdge, R"(C:\Programs\b.exe)"},
                        .logins = {{"hotel-sonne", {"anna", "00ff"}}, {"booking:7", {"b", ""}}}};
  const std::string text = local::to_text(own);
  // Skips what stands before the first blank line, so the layout is pinned only from there on.
  // Logins come out sorted by key, and only the key with a colon needs quotes.
  EXPECT_EQ(text.substr(text.find("\n\n")), R"(

[ui]
autostart = true
sidebar_width = 440.0
sidebar_always_on_top = false
sidebar_dock_right = true
dashboard_width = 1380.0
dashboard_height = 900.0
sidebar_rows = 7
notify_on_red = true
sidebar_min_confidence = 0.45
urgent_opportunity = 5000
urgent_lead_days = 21

[browser]
engine = "edge"
path = 'C:\Programs\b.exe'

[logins."booking:7"]
username = "b"
password_sealed = ""

[logins.hotel-sonne]
username = "anna"
password_sealed = "00ff"
)");
  EXPECT_TRUE(local::to_text({}).ends_with("engine = \"webview2\"\n\n[logins]\n"));
}

TEST(ConfigToml, ReadsBackWhateverItWrites) {
  for (const char* text : {"it's \"a\" \\", "\t\n\r\x7f\x01", "'''", "", "ü.ä # ]", "\\ü"}) {
    const LocalConfig own{.browser = {.path = text}, .logins = {{text, {text, text}}}};
    EXPECT_EQ(must(local::from_text(local::to_text(own))).own, own) << text;
  }
  for (const double width : {1e300, 1e-300, 1e21, -0.35, std::numeric_limits<double>::infinity()}) {
    const LocalConfig own{.ui = {.sidebar_width = width}};
    EXPECT_EQ(must(local::from_text(local::to_text(own))).own, own) << width;
  }
  // The largest unsigned number does not fit TOML's signed 64 bits; the test asks only that the
  // file stays readable, not that the number survives.
  EXPECT_TRUE(local::from_text(local::to_text({.ui = {.sidebar_rows = ~0ULL}})));
}

TEST(ConfigToml, ErrorsNameThePlaceAndNoPassword) {
  std::string deep_key;
  for (int i = 0; i < 100'000; ++i) deep_key += "a.";
  // The long digits stand where a password belongs, and even a number too large to parse must not
  // be quoted. A key of 100,000 parts and as many open brackets have to end in an error rather
  // than exhaust the stack. Columns count from 1: the first value starts after 16 characters, at
  // column 17.
  const std::pair<std::string, const char*> cases[] = {
      {"[ui]\nsidebar_width = \"wide\"\nautostart = 1",
       "reading config.toml: TOML parse error at line 2, column 17: "
       "invalid type: string \"wide\", expected f64"},
      {"[ui]\nautostart = true\nautostart = true", "duplicate key: `autostart`"},
      {"[[logins]]", "invalid type: sequence, expected a map"},
      {"browser.path = 2026-01-01", "invalid type: date or time, expected a string"},
      {"hotels = 3", "line 1, column 10"},
      {"logins.a = \"1234567890123456789012\"", "expected struct LocalLogin"},
      {"logins.a.password_sealed = 1234567890123456789012", "line 1"},
      {"logins.a.password_sealed = 1234567890e123456789", "line 1"},
      {deep_key + "a = 1", "a key has too many parts"},
      {"a = " + std::string(100'000, '['), "line 1"},
      {"a = 1 \u00e4", "line 1, column 7"},
      {"[=", "line 1"},
  };
  for (const auto& [text, error] : cases) {
    EXPECT_THAT(error_of(local::from_text(text)),
                testing::AllOf(HasSubstr(error), Not(HasSubstr("123456"))));
  }
}

TEST(ConfigToml, AFileWithTheWholeSettingsGivesThemSettled) {
  // A file that also holds hotels and pricing fills legacy, already settled: NaN is replaced by
  // -1.2, and the login is trimmed and filed under hotel-sonne, the id made from the name. The
  // second hotel has no login and gets no entry.
  const auto loaded = must(local::from_text(R"(
    ui.sidebar_rows = 12
    pricing.elasticity = nan
    collection = { engine = "edge", reader = ["m", "PC", "ignored"] }
    [[hotels]]
    name = "Sonne"
    pms = { username = " anna ", password_sealed = "00" }
    [[hotels]]
  )"));
  ASSERT_TRUE(loaded.legacy);
  EXPECT_EQ(loaded.legacy->pricing.elasticity, -1.2);
  EXPECT_EQ(loaded.own, (LocalConfig{.ui = {.sidebar_rows = 12},
                                     .browser = {.engine = BrowserEngine::kEdge},
                                     .logins = {{"hotel-sonne", {"anna", "00"}}}}));
  EXPECT_FALSE(must(local::from_text("[extra]\n[ui]")).legacy);
}

TEST(ConfigToml, AFileThatCannotBeReadIsKeptAside) {
  const test::TempDir dir;
  const test::ManualClock clock("2026-03-02T09:00:05Z");
  const test::LogCapture log;
  const fs::path path = dir / "config.toml";
  // The time in the name is Vienna's, so 09:00:05 UTC becomes 100005.
  const std::string kept = path.string() + ".invalid-20260302-100005";

  local::load(path, clock);
  EXPECT_EQ(log.text(), "") << "a missing file is no error";

  // A lone F6 byte is not valid UTF-8, and it must survive unchanged in the kept file.
  test::write_file(path, "[logins.a]\nusername = \"J\xF6rg\"");
  EXPECT_EQ(local::load(path, clock).own, LocalConfig{});
  EXPECT_THAT(test::read_file(kept), HasSubstr("J\xF6rg"));

  // Not even the administrator can read a folder as a file.
  fs::create_directory(path);
  // The clock has not moved, so the name is taken and this one gets -1 instead of replacing the
  // first.
  local::load(path, clock);
  EXPECT_TRUE(fs::is_directory(kept + "-1"));
  EXPECT_TRUE(log.contains("the file is kept aside") && log.contains(kept + "-1"));
}

TEST(ConfigToml, ASaveWritesOnlyChangesAndIsTriedAgainAfterAFailure) {
  const test::TempDir dir;
  local::SettingsFile file(dir / "config.toml", {});
  const auto switch_off = [](LocalConfig& own) { own.ui.autostart = false; };

  must(file.save([](LocalConfig&) {}));
  EXPECT_FALSE(fs::exists(dir / "config.toml"));

  // A folder in the temporary file's place makes the write fail. The change must then not stay in
  // memory, or the next save would see no difference and write nothing.
  fs::create_directory(dir / "config.toml.tmp");
  EXPECT_THAT(error_of(file.save(switch_off)),
              testing::StartsWith("writing config.toml: writing the temporary config.toml: "));
  EXPECT_TRUE(file.get().ui.autostart);

  fs::remove(dir / "config.toml.tmp");
  must(file.save(switch_off));
  EXPECT_FALSE(local::load(dir / "config.toml", test::ManualClock()).own.ui.autostart);
  EXPECT_FALSE(fs::exists(dir / "config.toml.tmp"));
}

class DeploymentToml : public testing::Test {
 protected:
  // Reads the file anew on each call, as a fresh start would, so a second call sees what the first
  // one wrote.
  std::optional<std::string> start() {
    const Deployment deployment = must(read_deployment(dir_.path()));
    return open_platform_token(dir_.path(), deployment, {dir_ / "key", deployment.labels()});
  }

  test::TempDir dir_;
  fs::path file_ = dir_ / "deployment.toml";
  test::LogCapture log_;
};

TEST_F(DeploymentToml, IsOptional) {
  EXPECT_EQ(must(read_deployment(dir_.path())), Deployment{});
  EXPECT_EQ(start(), std::nullopt);
}

TEST_F(DeploymentToml, SealsATokenInPlace) {
  // TOML drops a line break right after the opening quotes, so both spellings give the same token.
  // The one-line form is replaced on its own and the comment stays; with the multi-line form the
  // comment is lost.
  for (const std::string token : {"'s3cret'", "'''\ns3cret'''"}) {
    test::write_file(file_,
                     "# ours\nplatform_token = " + token + "\nplatform_urls = ['http://a/']");
    EXPECT_EQ(start(), "s3cret");
    const std::string sealed = test::read_file(file_);
    EXPECT_THAT(sealed, Not(HasSubstr("s3cret")));
    EXPECT_EQ(sealed.contains("# ours"), !token.contains('\n'));

    EXPECT_EQ(start(), "s3cret");
    EXPECT_EQ(test::read_file(file_), sealed);
    EXPECT_THAT(must(read_deployment(dir_.path())).platform_urls, testing::ElementsAre("http://a"));
  }
}

TEST_F(DeploymentToml, ATokenOpensOnlyUnderItsLabel) {
  test::write_file(file_, "platform_token = 's3cret'\n");
  start();
  // The token was sealed under the default label, so after this change it no longer opens, and the
  // start goes on without one.
  test::write_file(file_, test::read_file(file_) + "seal_label = 'another'");
  EXPECT_EQ(start(), std::nullopt);
}

TEST_F(DeploymentToml, RefusesWhatItCannotUseWithoutQuotingTheToken) {
  test::write_file(file_, R"(platform_token = "s3cret\r\nX-Admin: 1")");
  EXPECT_EQ(start(), std::nullopt);
  EXPECT_THAT(log_.text(), testing::AllOf(HasSubstr("line break"), Not(HasSubstr("s3cret"))));

  // A value of the wrong kind may be a token put under the wrong key, so this error must not quote
  // it either.
  test::write_file(file_, "platform_urls = 's3cret'");
  EXPECT_THAT(error_of(read_deployment(dir_.path())),
              testing::AllOf(HasSubstr("reading deployment.toml"), Not(HasSubstr("s3cret"))));
}

}  // namespace
}  // namespace belvora::config
