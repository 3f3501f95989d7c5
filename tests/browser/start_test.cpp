// Finding and starting an installed browser, and what is ended on the way.

#include <list>

#include "browser/cdp/endpoint.h"
#include "browser/find/find.h"
#include "browser/reaper/reaper.h"
#include "platform/browsers.h"
#include "runtime/runtime.h"
#include "support/browser/browsers.h"
#include "support/log_capture.h"
#include "support/scoped_env.h"
#include "support/testing.h"

namespace belvora::browser {
namespace {

namespace fs = std::filesystem;
using test::must;

// Writes a shell script its owner can run. With an empty script it ends at once.
fs::path write_program(const fs::path& path, std::string_view script = "") {
  test::write_file(path, fmt::format("#!/bin/sh\n{}\n", script));
  fs::permissions(path, fs::perms::owner_all);
  return path;
}

TEST(Endpoint, IsReadFromThePortFileAndFromStandardError) {
  // The port stands on the first line and the path on the second; line ends, blanks and a plus
  // sign do no harm. Below, 0 and 70000 are no usable ports, and a missing or blank path is
  // refused too.
  for (const char* text : {"9222\r\n/d/x", " +9222 \n d/x \n"}) {
    EXPECT_EQ(cdp::endpoint_from_active_port(text), "ws://127.0.0.1:9222/d/x");
  }
  for (const char* text : {"0\n/x", "abc\n/x", "70000\n/x", "9222\n", "9222\n \n"}) {
    EXPECT_EQ(cdp::endpoint_from_active_port(text), std::nullopt) << text;
  }
  EXPECT_EQ(cdp::announced_endpoint("[1] DevTools listening on  ws://h/x "), "ws://h/x");
  EXPECT_EQ(cdp::announced_endpoint("DevTools listening on http://h/x"), std::nullopt);
}

TEST(Discovery, PrefersTheConfiguredFileThenEdgeThenChrome) {
  const test::TempDir dir;
  // PATH holds just these two folders, so browsers installed on the machine are not found.
  const test::ScopedEnv path("PATH", fmt::format("{0}/a:{0}/b", dir.path().string()));
  EXPECT_EQ(find::find_browser(std::nullopt), std::nullopt);
  // The files pile up, so each new one must beat those before it. Edge wins from folder b although
  // a comes first in PATH: the kind of browser outweighs the order of folders. A setting of mere
  // quotes counts as none.
  for (const char* better : {"a/chromium", "a/google-chrome", "b/microsoft-edge"}) {
    write_program(dir / better);
    EXPECT_EQ(find::find_browser(" \"\" "), dir / better);
  }
  const std::string own = write_program(dir / "my browser");
  EXPECT_EQ(find::find_browser(" \"" + own + "\" "), own);
  // A folder is not a program, so the search goes on as if nothing were set.
  EXPECT_EQ(find::find_browser(dir.path()), dir / "b/microsoft-edge");
}

TEST(Reaper, MatchesAProfileButNotItsNamesakes) {
  // A closing slash and quotes make no difference. A longer name, another case or the bare path
  // without the switch does not match, and an empty profile matches nothing.
  const std::vector<platform::ProcessInfo> browsers{
      {.id = 1, .command_line = "c --user-data-dir=/d/p"},
      {.id = 2, .command_line = "c --user-data-dir=\"/d/p/\" --x"},
      {.id = 3, .command_line = "c --user-data-dir=/d/p2"},
      {.id = 4, .command_line = "c --user-data-dir=/d/P"},
      {.id = 5, .command_line = "c /d/p"}};
  EXPECT_THAT(reaper::match_profile(browsers, "/d/p/"), testing::ElementsAre(1, 2));
  EXPECT_THAT(reaper::match_profile(browsers, ""), testing::IsEmpty());
}

// Launches run through small shell scripts that can fail or hand over before the real browser
// starts, while strangers play the processes that must be ended or spared.
class Start : public testing::Test {
 protected:
  /// A process that looks like a browser on `folder`, and that the program did not start.
  platform::Child& stranger_on(const fs::path& folder) {
    // Each stranger gets a folder of its own, numbered by how many there are: tools/0/chrome, then
    // tools/1/chrome. `read line` blocks, which keeps the process alive.
    const platform::Command command{
        .program = write_program(tools / std::to_string(strangers.size()) / "chrome", "read line"),
        .arguments = {"--user-data-dir=" + folder.string()},
        .channels = {0}};
    auto& child = strangers.emplace_back(must(platform::Child::start(command)));
    // Waits until the process shows up in a search by profile, because the code under test finds
    // it in the same way.
    EXPECT_TRUE(test::eventually([&] { return reaper::browser_on_profile(folder).has_value(); }));
    return child;
  }

  /// Runs `script` in place of the browser, and the browser afterwards if it goes on.
  Result<Browser> start_through(std::string_view script) {
    // `exec` puts the browser in the shell's place under the same process id, and "$@" passes the
    // launcher's arguments on unchanged.
    const auto exe =
        write_program(tools / "start", fmt::format("{}\nexec {} \"$@\"", script, real));
    return runtime.block_on(browsers.launcher.launch({exe, profile}));
  }

  static cdp::StartOptions patient() {
    auto options = test::quick_start();
    // Gives a browser that was handed over as long to appear as one started directly.
    options.hand_over_wait = options.endpoint_wait;
    return options;
  }

  test::LogCapture log;
  test::TempDir tools;
  test::Browsers browsers{config::BrowserEngine::kEdge};
  const fs::path profile = browsers.data / "market-browser";
  const std::string real = platform::installed_browser().value();
  // A list, because `stranger_on` returns references that must stay valid when more are added.
  std::list<platform::Child> strangers;
  runtime::Runtime runtime;
};

TEST_F(Start, ThePidFileEndsOnlyABrowserOnThisProfile) {
  const auto elsewhere = stranger_on(tools / "users-own").id();
  // A live process on another profile, the largest 32-bit number and no number at all. In each
  // case the file goes and the process stays.
  for (const auto& text :
       {std::to_string(elsewhere), std::string("4294967295"), std::string("x")}) {
    test::write_file(reaper::pid_file_path(profile), text);
    reaper::end_recorded_browser(profile);
    EXPECT_FALSE(fs::exists(reaper::pid_file_path(profile)));
  }
  auto& leftover = stranger_on(profile);
  reaper::record_pid(profile, leftover.id());
  must(start_through(""));
  // Not polled: the recorded leftover must be gone by the time the new browser is returned.
  EXPECT_TRUE(leftover.exit_status());
  EXPECT_TRUE(platform::is_running(elsewhere));
}

TEST_F(Start, TheLastResortEndsOnlyLeftoversOfThisDataFolder) {
  // A browser the program is using itself, inside the same data folder; the clean-up must spare
  // it.
  const Browser transfer = runtime.block_on(browsers.launch({"pms", "a"}));
  const auto leftover = stranger_on(browsers.data / "pms-browser/old").id();
  const auto users_own = stranger_on(tools / "users-own").id();
  // Lies in the data folder too, but under the folder for hidden views, which is not to be
  // touched.
  const auto hidden_view = stranger_on(browsers.data / "pms-webview").id();

  // The script fails on each attempt, which drives the launcher through its other remedies to the
  // last one.
  EXPECT_EQ(test::error_of(start_through("exit 1")),
            "browser exited during startup and nothing took over");
  EXPECT_TRUE(log.contains("as a last resort closed=1"));
  EXPECT_TRUE(test::eventually([&] { return !platform::is_running(leftover); }));
  EXPECT_TRUE(platform::is_running(users_own));
  EXPECT_TRUE(platform::is_running(hidden_view));
  EXPECT_TRUE(reaper::browser_on_profile(transfer.profile()));
}

TEST_F(Start, ARetryRemovesADanglingLockAndKeepsTheProfile) {
  test::write_file(profile / "kept", "");
  // The link's target does not exist, so a check that follows links would miss it.
  fs::create_symlink("another-host-1", profile / "SingletonLock");
  // `-L` tests the link itself. The script fails as long as it is there, so a start succeeds only
  // after the launcher has removed it.
  must(start_through(fmt::format("[ -L {}/SingletonLock ] && exit 21", profile.string())));
  EXPECT_TRUE(log.contains("the browser started on a retry attempt=1"));
  EXPECT_TRUE(fs::exists(profile / "kept"));
}

TEST_F(Start, AProfileThatNeverStartsIsReplaced) {
  test::write_file(profile / "damaged", "");
  // Fails while the marker file exists. A plain retry keeps the profile and would fail again, so a
  // success shows that the folder was replaced.
  must(start_through(fmt::format("[ -e {}/damaged ] && exit 1", profile.string())));
  EXPECT_TRUE(log.contains("the browser started on a clean profile"));
}

TEST_F(Start, ARunningBrowserIsAttachedToAndEndsWhenDropped) {
  platform::Command command{.program = real,
                            .arguments = platform::driven_browser_arguments(profile, true)};
  // With port 0 the browser picks a free port and publishes it in its profile, where the launcher
  // can find it.
  command.arguments.emplace_back("--remote-debugging-port=0");
  const auto job = must(platform::Job::create());
  auto running = must(job.start(command));
  ASSERT_TRUE(test::eventually([&] { return cdp::published_endpoint(profile).has_value(); }));
  {
    // The started program exits at once, so the result can only be the browser already running.
    // The pid file must then name that one, and dropping the object must end it.
    const Browser attached = must(start_through("exit 1"));
    EXPECT_EQ(test::read_file(reaper::pid_file_path(profile)), std::to_string(running.id()));
  }
  EXPECT_TRUE(test::eventually([&] { return running.exit_status().has_value(); }));
}

TEST_F(Start, AProgramThatHandsOverIsFollowed) {
  test::Browsers waiting(config::BrowserEngine::kEdge, patient());
  // The script starts the browser in the background and exits, so the process that was launched is
  // not the one to follow.
  waiting.settings.browser_path =
      write_program(tools / "hand-over", fmt::format("{} \"$@\" &", real));
  Browser browser = runtime.block_on(waiting.launch());
  EXPECT_TRUE(log.contains("adopted=true"));
  // Copied first, since the browser is moved away in the next step.
  const fs::path folder = browser.profile();
  runtime.block_on(cdp::close_browser(std::move(browser)));
  EXPECT_FALSE(fs::exists(reaper::pid_file_path(folder)));
  EXPECT_TRUE(test::eventually([&] { return !reaper::browser_on_profile(folder); }));
}

}  // namespace
}  // namespace belvora::browser
