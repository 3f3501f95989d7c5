/*
 * Opens, drives and closes pages through DevTools commands. open_tab creates a target and attaches
 * a session to it; navigate, evaluate and block_images then send on that session through tab_call,
 * while creating, attaching and closing go to the browser itself with no session. Navigation
 * subscribes to the connection's events before it sends its command and filters them by session,
 * as tabs can share one connection. Opening has to come first, since it sets the session id and
 * enables the domains that the other calls depend on.
 */
#include "browser/cdp/tab.h"

#include <array>

#include "browser/cdp/event.h"
#include "json/value.h"
#include "logging/log.h"

namespace belvora::browser::cdp {
namespace {

using namespace std::chrono_literals;
using Deadline = std::chrono::steady_clock::time_point;

constexpr auto kCloseTimeout = 5s;

// clang-format off
constexpr std::array kBlockedUrls{
    "*.jpg", "*.jpeg", "*.png", "*.gif", "*.webp", "*.avif", "*.svg", "*.ico",
    "*.woff", "*.woff2", "*.ttf",
    "*.css",
    "*.mp4", "*.m4s",
    "*googletagmanager*", "*google-analytics*", "*doubleclick*", "*/js_tracking*", "*/tracking/*",
    "*sentry*", "*hotjar*", "*.gstatic.com*", "*connect.facebook.net*", "*criteo*"};
// clang-format on

std::optional<std::string> text_of(const json::Value& object, std::string_view key) {
  return json::member_as<std::string>(object, key);
}

// Needs only the target id, so open_tab can also use it on a page whose attaching failed.
Task<Result<json::Value>> close_target(const Tab& tab) {
  return tab.connection->send({}, "Target.closeTarget", {{"targetId", tab.target_id}},
                              kCloseTimeout);
}

/// Gives `tab`, which has its target, a session.
Task<Result<>> attach(Tab& tab, runtime::Duration timeout) {
  const json::Value attachment{{"targetId", tab.target_id}, {"flatten", true}};
  const auto attached =
      BV_CO_TRY(co_await tab.connection->send({}, "Target.attachToTarget", attachment, timeout));
  const auto session_id = text_of(attached, "sessionId");
  if (!session_id) co_return fail("Target.attachToTarget returned no sessionId");
  // Set before the calls below, because tab_call reads it from the tab.
  tab.session_id = *session_id;

  // 24 << 20 is 25165824 bytes in all, and 8 << 20 is 8388608 bytes for one resource.
  const json::Value buffers{{"maxTotalBufferSize", 24 << 20}, {"maxResourceBufferSize", 8 << 20}};
  // Without the page domain, the load events for which Navigation waits would not be sent.
  BV_CO_TRY(co_await tab_call(tab, "Page.enable", json::Value::object(), timeout));
  BV_CO_TRY(co_await tab_call(tab, "Runtime.enable", json::Value::object(), timeout));
  BV_CO_TRY(co_await tab_call(tab, "Network.enable", buffers, timeout));
  co_return Result<>();
}

/// Follows the events of one navigation, from before its command is sent.
class Navigation {
 public:
  // The receiver is taken here, before run sends the command, so that a load reported ahead of the
  // answer is not missed. The tab is held by reference and must outlive this object.
  Navigation(const Tab& tab, std::string url, runtime::Duration timeout)
      : tab_(tab),
        url_(std::move(url)),
        deadline_(std::chrono::steady_clock::now() + timeout),
        events_(tab.connection->events()) {}

  Task<Result<>> run() {
    const json::Value target{{"url", url_}};
    const auto answer = BV_CO_TRY(co_await tab_call(tab_, "Page.navigate", target, remaining()));
    if (const auto error = text_of(answer, "errorText")) {
      // An aborted navigation may have been replaced by another, whose load can still follow, so
      // the wait goes on. Another error, such as net::ERR_NAME_NOT_RESOLVED, ends it here.
      if (*error != "net::ERR_ABORTED") co_return fail("navigation to {} failed: {}", url_, *error);
      BV_DEBUG("navigation superseded (ERR_ABORTED)", {"url", url_});
    }
    frame_id_ = text_of(answer, "frameId");

    // A load reported before the answer may be the previous page's, so the page is asked.
    bool maybe_loaded = false;
    while (const auto early = events_.try_receive()) maybe_loaded |= BV_CO_TRY(is_load(*early));
    // If the page is not complete, or the question itself fails, the early load is disregarded and
    // a further one is awaited.
    if (maybe_loaded && co_await page_is_complete()) co_return Result<>();
    co_return co_await wait_for_load();
  }

 private:
  // Every step draws on the one deadline: with a timeout of 30 s and an answer after 4 s, 26 s are
  // left for the load. Past the deadline it is zero, not negative.
  [[nodiscard]] runtime::Duration remaining() const {
    return std::max(deadline_ - std::chrono::steady_clock::now(), runtime::Duration::zero());
  }

  [[nodiscard]] std::unexpected<Error> lost() const {
    return fail("devtools connection closed during navigation to {}", url_);
  }

  /// Fails when the event says that the tab is gone.
  [[nodiscard]] Result<bool> is_load(const EventBroadcast::Received& received) const {
    // A skipped event may have been the load itself; the wait then runs to the deadline and still
    // counts as a success.
    if (received.lagged > 0) {
      BV_DEBUG("event stream lagged during navigation", {"skipped", received.lagged});
    }
    const Event& event = *received.message;
    // Checked before the session filter, because this event names the lost session in its params
    // and not as the session it arrives on.
    if (event.method == "Target.detachedFromTarget" &&
        text_of(event.params, "sessionId") == tab_.session_id) {
      return lost();
    }
    if (event.session_id != tab_.session_id) return false;
    if (event.method == "Inspector.targetCrashed") return lost();
    // A frame that stops loading counts only when it is the one navigated, so an embedded frame
    // does not end the wait early.
    return event.method == "Page.loadEventFired" || (event.method == "Page.frameStoppedLoading" &&
                                                     text_of(event.params, "frameId") == frame_id_);
  }

  Task<bool> page_is_complete() {
    const auto state = co_await evaluate(tab_, "document.readyState", remaining());
    co_return state && *state == "complete";
  }

  Task<Result<>> wait_for_load() {
    while (remaining() > runtime::Duration::zero()) {
      const auto waited = co_await runtime::with_timeout(remaining(), events_.receive());
      if (!waited) {
        BV_DEBUG("navigation timed out waiting for load; continuing", {"url", url_});
        co_return Result<>();
      }
      // No message from the receiver means that the stream has ended, unlike the timeout above,
      // which counts as a success.
      if (!*waited) co_return lost();
      if (BV_CO_TRY(is_load(**waited))) co_return Result<>();
    }
    BV_DEBUG("load event not seen before the deadline; continuing", {"url", url_});
    co_return Result<>();
  }

  const Tab& tab_;
  const std::string url_;
  const Deadline deadline_;
  EventBroadcast::Receiver events_;
  std::optional<std::string> frame_id_;
};

std::string describe_exception(const json::Value& details) {
  // A thrown Error has a description, usually with its stack, which says more than the general
  // text used otherwise.
  if (auto description = text_of(json::member(details, "exception"), "description")) {
    return *std::move(description);
  }
  return text_of(details, "text").value_or("unknown javascript exception");
}

}  // namespace

Task<Result<Tab>> open_tab(const Browser& browser, runtime::Duration timeout) {
  Tab tab{.connection = browser.connection()};
  const json::Value blank{{"url", "about:blank"}};
  const auto created =
      BV_CO_TRY(co_await tab.connection->send({}, "Target.createTarget", blank, timeout));
  const auto target_id = text_of(created, "targetId");
  if (!target_id) co_return fail("Target.createTarget returned no targetId");
  tab.target_id = *target_id;

  if (const auto attached = co_await attach(tab, timeout); !attached) {
    std::ignore = co_await close_target(tab);
    co_return fail(attached.error());
  }
  co_return tab;
}

Task<Result<Tab>> open_first_tab(const Browser& browser) {
  auto opened = co_await open_tab(browser);
  if (!opened) opened = co_await open_tab(browser);
  co_return opened;
}

Task<Result<>> navigate(const Tab& tab, std::string url, runtime::Duration timeout) {
  if (timeout <= runtime::Duration::zero()) {
    co_return fail("navigate called with an already expired timeout");
  }
  Navigation navigation(tab, std::move(url), timeout);
  co_return co_await navigation.run();
}

Task<Result<json::Value>> evaluate(const Tab& tab, std::string expression,
                                   runtime::Duration timeout) {
  // returnByValue makes the browser send the value itself instead of a handle to an object in the
  // page.
  json::Value script{{"expression", std::move(expression)},
                     {"returnByValue", true},
                     {"awaitPromise", true},
                     {"userGesture", false}};
  auto answer = BV_CO_TRY(co_await tab_call(tab, "Runtime.evaluate", std::move(script), timeout));
  if (answer.contains("exceptionDetails")) {
    co_return fail("javascript evaluation failed: {}",
                   describe_exception(answer["exceptionDetails"]));
  }
  const json::Value& result = json::member(answer, "result");
  if (result.contains("value")) co_return std::move(answer["result"]["value"]);
  const auto text = text_of(result, "unserializableValue");
  co_return text ? json::Value(*text) : json::Value();
}

Task<Result<json::Value>> tab_call(const Tab& tab, std::string method, json::Value params,
                                   runtime::Duration timeout) {
  return tab.connection->send(tab.session_id, std::move(method), std::move(params), timeout);
}

Task<Result<>> block_images(const Tab& tab, runtime::Duration timeout) {
  // Relies on the network domain that attach enabled. It affects later requests only, so it
  // belongs before navigate.
  const json::Value list{{"urls", kBlockedUrls}};
  BV_CO_TRY(co_await tab_call(tab, "Network.setBlockedURLs", list, timeout));
  co_return Result<>();
}

// Takes the tab by value, so that the coroutine keeps the ids and the connection alive until the
// answer has come.
Task<> close_tab(Tab tab) {
  if (const auto closed = co_await close_target(tab); !closed) {
    BV_DEBUG("closing tab failed", {"target_id", tab.target_id}, {"error", closed.error()});
  }
}

}  // namespace belvora::browser::cdp
