// Real Chromium and a loopback site, on both engines.

#include <atomic>
#include <csignal>
#include <set>

#include "browser/cdp/event.h"
#include "browser/cdp/tab.h"
#include "browser/reaper/reaper.h"
#include "runtime/runtime.h"
#include "support/browser/browsers.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/testing.h"

namespace belvora::browser {
namespace {

using namespace std::chrono_literals;
using test::error_of;
using test::must;
using testing::HasSubstr;
using testing::StartsWith;

constexpr auto kLong = 120s;

// Looks for the folder's path as a substring of the running processes' command lines, so a helper
// process that names the folder counts too. It holds as well before a browser has started, and
// processes end with some delay, which is why tests poll it after a shutdown.
bool nothing_runs_in(const std::filesystem::path& folder) {
  return std::ranges::none_of(must(platform::list_processes()), [&](const auto& process) {
    return process.command_line.contains(folder.string());
  });
}

// Each test gets its own site, data folder and runtime, on the engine given by the parameter.
// Tests are plain threads that block on the runtime; a second thread is used where two things must
// wait at once.
class Pages : public testing::TestWithParam<config::BrowserEngine> {
 protected:
  // The path picks the behaviour. A path without a case of its own, such as "/waiting", gets a
  // page whose title is that path, so a test can read back which page a tab shows.
  test::HttpReply answer(const test::HttpRequest& request) {
    using enum test::HttpReply::Delivery;
    const std::string& path = request.target;
    if (path == "/hanging") return {.delivery = kSilence};
    if (path == "/dropped") return {.delivery = kDrop};
    if (path == "/never-loads") return {.body = "<img src=/hanging>"};
    if (path == "/framed") {
      // The inner frame reports its own load to the site, while the held picture keeps the outer
      // page from finishing.
      return {.body = "<iframe src=/ onload=\"fetch('/frame-loaded')\"></iframe><img src=/held>"};
    }
    // Holds the reply until a test sets `released`, then falls through to the ordinary page. The
    // wait's outcome is ignored, so the request is answered even if nobody releases it.
    if (path == "/held") std::ignore = test::eventually([this] { return released.load(); });
    if (path == "/pictures") return {.body = "<img src=/a.png><script src=/b.js></script>"};
    // Max-Age makes the cookie persistent. A session cookie would end with the browser and could
    // not show that a profile is kept between starts.
    if (path == "/sign-in") return {.body = "in", .headers = {"Set-Cookie: user=a; Max-Age=999"}};
    return {.body = fmt::format("<title>{}</title>", path)};
  }

  // Compares the whole request target, so a query string would have to be given too.
  bool was_requested(std::string_view path) const {
    return std::ranges::count(site.requests(), path, &test::HttpRequest::target) > 0;
  }

  // With the default name, repeated launches in one test share a profile.
  Browser launch(ProfileName name = {"market"}) {
    return runtime.block_on(browsers.launch(std::move(name)));
  }
  /// A cold browser may take longer to start than the program waits for it, on a busy machine.
  cdp::Tab open(const Browser& browser) {
    return must(runtime.block_on(cdp::open_tab(browser, kLong)));
  }
  Result<> go(const cdp::Tab& tab, std::string_view path, runtime::Duration limit = kLong) {
    return runtime.block_on(cdp::navigate(tab, site.url(path), limit));
  }
  Result<json::Value> run(const cdp::Tab& tab, std::string script,
                          runtime::Duration limit = kLong) {
    return runtime.block_on(cdp::evaluate(tab, std::move(script), limit));
  }

  test::LogCapture log;
  // Declared before `site`, whose handler reads it, so it is there before the first request and
  // outlives the server. Atomic, as the test's threads and the handler both use it.
  std::atomic<bool> released = false;
  test::HttpServer site{[this](const test::HttpRequest& request) { return answer(request); }};
  test::Browsers browsers{GetParam()};
  runtime::Runtime runtime;
};

INSTANTIATE_TEST_SUITE_P(Engines, Pages, test::both_engines(), test::engine_name);

TEST_P(Pages, ScriptsGiveTheirValuesAndErrors) {
  const Browser browser = launch();
  const cdp::Tab tab = open(browser);
  // A promise is awaited and gives its result. JSON has no NaN or undefined, so these arrive as a
  // string and as null, and half a surrogate pair becomes U+FFFD.
  const std::pair<const char*, json::Value> cases[] = {
      {"1 + 1", 2},
      {"Promise.resolve('später')", "später"},
      {"({rooms: [1, null]})", {{"rooms", {1, nullptr}}}},
      {"NaN", "NaN"},
      {"undefined", nullptr},
      {R"('a\ud800')", "a\uFFFD"},
  };
  for (const auto& [script, value] : cases) EXPECT_EQ(must(run(tab, script)), value) << script;

  // Two mebibytes, to show that a large reply comes through whole. Comparing inside EXPECT_TRUE
  // keeps a failure from printing both strings.
  const std::string large(std::size_t{2} << 20, 'x');
  EXPECT_TRUE(must(run(tab, "'" + large + "'")) == large);
  EXPECT_THAT(error_of(run(tab, "throw new Error('no rooms')")),
              StartsWith("javascript evaluation failed: Error: no rooms"));
  // The loop never yields, so the time limit alone ends the call. It comes last because the tab
  // stays busy. The literal in the script must show up neither in the error, which names just the
  // method, nor in the log.
  EXPECT_EQ(error_of(run(tab, "'hunter2'; for (;;);", 500ms)),
            "devtools command Runtime.evaluate timed out after 500ms");
  EXPECT_FALSE(log.contains("hunter2"));
}

TEST_P(Pages, TabsLoadTheirOwnPagesAndCloseCleanly) {
  Browser browser = launch();
  const cdp::Tab first = open(browser);
  const cdp::Tab second = open(browser);
  // Navigation must not return before the page has loaded: for "/a" the script has to give
  // "complete/a", not "loading/a" or the title of the page before.
  for (const char* path : {"/a", "/b", "/c"}) {
    must(go(first, path));
    EXPECT_EQ(must(run(first, "document.readyState + document.title")),
              fmt::format("complete{}", path));
  }
  must(go(second, "/other"));
  // Only the fragment changes, so the browser keeps the document and fires no new load event. The
  // call has to succeed all the same, and without the "continuing" message that is logged when the
  // wait for a load runs out.
  must(go(second, "/other#part"));
  EXPECT_THAT(error_of(go(second, "/dropped")), HasSubstr("/dropped failed: net::ERR_"));
  EXPECT_FALSE(log.contains("continuing"));

  runtime.block_on(cdp::close_tab(second));
  // A call that gets no answer within its second counts as failed too. The first tab must be
  // unharmed by the closing of its neighbour on the same connection.
  EXPECT_TRUE(test::eventually([&] { return !run(second, "1", 1s); }));
  EXPECT_EQ(must(run(first, "document.title")), "/c");

  // The tab still holds the connection after the browser is moved away, so a later command gets an
  // error instead of touching something that is gone.
  runtime.block_on(cdp::close_browser(std::move(browser)));
  EXPECT_EQ(error_of(run(first, "1")), "devtools connection is closed (command Runtime.evaluate)");
  EXPECT_TRUE(test::eventually([&] { return nothing_runs_in(browsers.data.path()); }));
}

TEST_P(Pages, ALoadedIframeDoesNotEndTheWaitForItsPage) {
  const Browser browser = launch();
  const cdp::Tab tab = open(browser);
  // Runs beside the navigation below: the inner frame loads, 300 ms pass, then the picture is let
  // go and the page can finish. Had the navigation ended with the inner frame, `released` would
  // still be false at the check.
  const std::jthread release([this] {
    std::ignore = test::eventually([this] { return was_requested("/frame-loaded"); });
    std::this_thread::sleep_for(300ms);  // Gives a wrong end of the wait time to show.
    released = true;
  });
  must(go(tab, "/framed"));
  EXPECT_TRUE(released);
}

TEST_P(Pages, BlockedAddressesAreReportedAndNeverRequested) {
  const Browser browser = launch();
  const cdp::Tab tab = open(browser);
  must(runtime.block_on(cdp::block_images(tab, kLong)));
  // Subscribed before the navigation, so that none of its events is missed.
  auto events = tab.connection->events();
  must(go(tab, "/pictures"));

  std::set<std::string> seen;
  EXPECT_TRUE(test::eventually([&] {
    // Empties the queue on each poll. The connection carries events of other sessions as well,
    // hence the comparison with the tab's own.
    while (const auto event = events.try_receive()) {
      if (event->message->session_id == tab.session_id) seen.insert(event->message->method);
    }
    return seen.contains("Network.responseReceived") && seen.contains("Network.loadingFailed");
  }));
  // The script's request proves that the page was read and its resources fetched, so the missing
  // picture is due to the block and not to looking too early.
  EXPECT_TRUE(was_requested("/b.js"));
  EXPECT_FALSE(was_requested("/a.png"));
}

TEST_P(Pages, EachOwnerKeepsItsOwnCookiesAcrossStarts) {
  // Opens, reads and closes a browser of its own per call, so the cookie must survive in the
  // profile folder between two calls.
  const auto cookie_after = [&](std::string owner, std::string_view path) {
    Browser browser = launch({"pms", std::move(owner)});
    // The profile must lie exactly two levels below the data folder. An owner of "../a" joined on
    // as it stands would add a level and could lead out of the owners' folder.
    EXPECT_EQ(browser.profile().parent_path().parent_path(), browsers.data.path());
    const cdp::Tab tab = open(browser);
    must(go(tab, path));
    auto cookie = must(run(tab, "document.cookie"));
    runtime.block_on(cdp::close_browser(std::move(browser)));
    return cookie;
  };
  EXPECT_EQ(cookie_after("../a", "/sign-in"), "user=a");
  EXPECT_EQ(cookie_after("../a", "/"), "user=a");
  EXPECT_EQ(cookie_after("b", "/"), "");
}

TEST_P(Pages, AKilledBrowserFailsWhatWaitsAndAnotherStarts) {
  const Browser browser = launch();
  const cdp::Tab scripted = open(browser);
  const cdp::Tab loading = open(browser);
  // A relative fetch needs a page with an address of the site, so this tab goes there first.
  must(go(scripted, "/"));
  std::jthread script([&] {
    // The promise never settles, which keeps the command waiting until the browser dies. Either
    // wording may come, depending on how the end is noticed.
    const auto error = error_of(run(scripted, "fetch('/waiting'); new Promise(() => {})"));
    EXPECT_THAT(error, testing::AnyOf(HasSubstr("dropped while awaiting"), HasSubstr("has ended")));
  });
  std::jthread load([&] { EXPECT_FALSE(go(loading, "/never-loads")); });
  // Both calls must be under way before the kill; otherwise they would fail for having started too
  // late.
  ASSERT_TRUE(
      test::eventually([&] { return was_requested("/waiting") && was_requested("/hanging"); }));
  must(platform::kill_tree(reaper::browser_on_profile(browser.profile()).value()));
  script.join();
  load.join();

  // The old Browser object still exists here, so the new start has to cope with the killed one's
  // profile.
  const Browser again = launch();
  EXPECT_EQ(must(run(open(again), "1")), 1);
}

// Has no members, so no server or runtime thread exists when the death test splits off its child.
// GoogleTest runs suites whose names end in DeathTest ahead of the others.
class KilledProgramDeathTest : public testing::TestWithParam<config::BrowserEngine> {};
INSTANTIATE_TEST_SUITE_P(Engines, KilledProgramDeathTest, test::both_engines(), test::engine_name);

TEST_P(KilledProgramDeathTest, LeavesNoBrowserBehind) {
  const test::TempDir data;
  // Runs in the child process. SIGKILL cannot be caught, so no destructor gets to end the browser.
  const auto open_a_page_and_die = [&] {
    auto launcher = must(Launcher::start(data.path(), test::quick_start()));
    runtime::Runtime runtime;
    const auto choice = runtime.block_on(launcher.choose({.engine = GetParam()}, {"market"}));
    const Browser browser = must(runtime.block_on(launcher.launch(choice.value())));
    must(runtime.block_on(cdp::open_tab(browser, kLong)));
    // Without a visible browser the function returns, and the expected death does not happen. The
    // test therefore cannot pass by never having started one.
    if (!nothing_runs_in(data.path())) std::raise(SIGKILL);
  };
  EXPECT_EXIT(open_a_page_and_die(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_TRUE(test::eventually([&] { return nothing_runs_in(data.path()); }));
}

class HiddenViews : public Pages {
 protected:
  // Sends a raw command; without a session it is addressed to the browser itself.
  Result<json::Value> send(const Browser& browser, std::string method, json::Value params = {},
                           std::optional<std::string> session = {}) {
    return runtime.block_on(browser.connection()->send(session, method, params, kLong));
  }
};
INSTANTIATE_TEST_SUITE_P(Engines, HiddenViews, testing::Values(config::BrowserEngine::kWebview2),
                         test::engine_name);

TEST_P(HiddenViews, TheHostAnswersForTargetsAndForwardsTheRest) {
  const Browser browser = launch();
  const cdp::Tab tab = open(browser);
  EXPECT_EQ(tab.session_id, "lane-1");
  EXPECT_EQ(must(run(tab, "[innerWidth, innerHeight]")), json::Value({1280, 900}));
  EXPECT_THAT(must(send(browser, "Browser.getVersion"))["product"].get<std::string>(),
              testing::MatchesRegex("WebView2/[0-9.]+"));
  // Three ways to fail: a target the host does not know, a page command without a session, and an
  // unknown method on a valid session, whose error comes back from behind the host.
  EXPECT_THAT(error_of(send(browser, "Target.attachToTarget", {{"targetId", "lane-9"}})),
              HasSubstr("no such target lane-9"));
  EXPECT_THAT(error_of(send(browser, "Page.reload")),
              HasSubstr("Page.reload needs a session on this backend"));
  EXPECT_THAT(error_of(send(browser, "No.such", json::Value::object(), "lane-1")),
              StartsWith("devtools command No.such failed: No.such: "));

  must(go(tab, "/"));
  auto events = browser.connection()->events();
  std::jthread pending([&] {
    EXPECT_THAT(error_of(run(tab, "fetch('/waiting'); new Promise(() => {})")),
                HasSubstr("the view was closed"));
  });
  ASSERT_TRUE(test::eventually([&] { return was_requested("/waiting"); }));
  must(send(browser, "Browser.close"));
  pending.join();
  std::string last;
  while (const auto event = events.try_receive()) last = event->message->method;
  // Closing ends the waiting script and then detaches the view, with no event after that.
  EXPECT_EQ(last, "Target.detachedFromTarget");
  // Unlike a closed browser connection, this one stays usable: the old session is unknown, and a
  // new tab gets the next number instead of reusing lane-1.
  EXPECT_THAT(error_of(run(tab, "1")), HasSubstr("no such session lane-1"));
  EXPECT_EQ(open(browser).session_id, "lane-2");
}

TEST_P(HiddenViews, BrowsersOnOneFolderShareAProcessUntilTheLastIsDropped) {
  {
    const Browser kept = launch();
    const cdp::Tab tab = open(kept);
    // This second browser is a temporary and is dropped at the end of the statement. The first
    // one's tab must go on working.
    open(launch());
    EXPECT_EQ(must(run(tab, "1")), 1);
  }
  EXPECT_TRUE(test::eventually([&] { return nothing_runs_in(browsers.data.path()); }));
}

}  // namespace
}  // namespace belvora::browser
