/*
 * Opens a real web window on a private display and checks that a page of its own origin gets
 * storage, the message channel and the helper functions, while foreign addresses are never loaded.
 * The page reports through window.ipc, on_message collects the reports, and the main loop runs
 * until three refusals are logged or the page signals an error. The expectations follow once the
 * loop has ended.
 */
#include "platform/desktop/web_window.h"

#include "icon/icon.h"
#include "platform/desktop/main_loop.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/paths.h"
#include "support/program/desktop.h"
#include "support/scoped_env.h"
#include "support/testing.h"
#include "ui/pages.h"

namespace belvora::platform::desktop {
namespace {

/// Reports what it has been given, and then tries every way to the address in `foreign`.
constexpr std::string_view kPage = R"(<body><script>
  const report = (text) => window.ipc.postMessage(text);
  onerror = (error) => { report(error); report("done"); };
  localStorage.a = "local";
  sessionStorage.a = "session";
  report([localStorage.a, sessionStorage.a, typeof navigator.clipboard.writeText]);
  report(bvApi("/api/x?y=1"));
  bvCommand("quit");

  document.body.appendChild(document.createElement("iframe")).src = foreign;
  document.body.appendChild(document.createElement("iframe")).src = "/redirect";
  location = foreign;
  setInterval(() => report("still here"), 50);
</script>)";

// A process can connect to only one display, so this is one case.
TEST(WebWindow, GivesItsPowersToItsOwnOriginAndShowsNoOther) {
  const test::TempDir folder;
  const auto display = test::DesktopService::display();
  // These variables have to be in place before open_display(), since the toolkit reads them when
  // it connects. Without WAYLAND_DISPLAY the window cannot end up on the developer's own desktop.
  const test::ScopedEnv x11("DISPLAY", display.address());
  const test::ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  const test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
  const test::ScopedEnv cache("XDG_CACHE_HOME", folder.path());
  const test::ScopedEnv no_screen_reader("NO_AT_BRIDGE", "1");
  const test::LogCapture log;

  // The same host on another port.
  const test::HttpServer foreign([](const auto&) { return test::HttpReply{}; });
  // "/redirect" belongs to the own origin and leads away from it only in the answer, so checking
  // just the address first asked for would let the foreign page in. Other targets get the page,
  // preceded by a script that sets `foreign`.
  const test::HttpServer own([&](const test::HttpRequest& request) -> test::HttpReply {
    if (request.target == "/redirect") {
      return {.status = 302, .headers = {"Location: " + foreign.url("/")}};
    }
    return {.body = fmt::format("<script>foreign = '{}'</script>{}", foreign.url("/"), kPage)};
  });
  // Three refusals are due: the foreign frame, the redirected frame and the navigation of the page
  // itself.
  const auto has_refused_all = [&] {
    return std::ranges::count_if(util::split_lines(log.text()), [](std::string_view line) {
             return line.contains("stays away");
           }) >= 3;
  };

  MainLoop loop([] {});
  test::must(open_display());
  std::vector<std::string> messages;
  // The quote in the token shows that it is escaped twice over: it must not end the string in the
  // script, and it arrives as %22 in the address that bvApi builds.
  WebWindow window({
      .icon = icon::draw(32, {}),
      .rect = {0, 0, 400, 300},
      .data_folder = folder.path(),
      .origin = own.url(),
      .start_address = own.url("/"),
      .script = ui::initialization_script({.token = "a\"b"}),
      .on_message =
          [&](std::string_view text) {
            // "still here" is not recorded, but its arrival every 50 ms has the log checked again
            // after the last real message. It also needs the page to have survived its attempt to
            // navigate away.
            if (text != "still here") messages.emplace_back(text);
            if (text == "done" || has_refused_all()) loop.quit();
          },
      .on_scale_changed = [] {},
  });
  window.show();
  // Ends the loop after two minutes if the page never gets that far. On a normal end the
  // destructor requests the stop and joins; the loop is declared earlier, so it still exists when
  // the last post reaches it.
  const std::jthread watchdog([&](const std::stop_token& stop) {
    std::ignore = test::eventually([&] { return stop.stop_requested(); }, std::chrono::minutes(2));
    loop.post([&] { loop.quit(); });
  });
  loop.run();

  // The exact list also rules out a script error, which would have added its text and "done".
  EXPECT_THAT(messages, testing::ElementsAre("local,session,function", "/api/x?y=1&t=a%22b",
                                             R"({"cmd":"quit"})"));
  EXPECT_TRUE(has_refused_all());
  // No request at all means that the refusal came before anything was fetched.
  EXPECT_THAT(foreign.requests(), testing::IsEmpty());
}

}  // namespace
}  // namespace belvora::platform::desktop
