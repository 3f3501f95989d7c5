#pragma once

#include <memory>
#include <string>

#include "browser/cdp/browser.h"
#include "browser/cdp/connection.h"
#include "json/value_fwd.h"
#include "runtime/task.h"
#include "util/result.h"

namespace belvora::browser::cdp {

/// One open page. It does not know whether the page still exists: when that is gone, or its
/// browser is, its commands fail. Tabs of one browser may be driven at the same time.
struct Tab {
  std::string target_id;
  /// Every command and event of the tab carries it.
  std::string session_id;
  std::shared_ptr<Connection> connection;
};

/// How long each command of opening a tab may take by default.
inline constexpr runtime::Duration kOpenTimeout = std::chrono::seconds(20);

/// A blank page with the page, runtime and network domains enabled. A failure leaves no page
/// behind. `timeout` limits each of its commands; the first page of a browser that has only just
/// started may need longer on a busy machine.
Task<Result<Tab>> open_tab(const Browser& browser, runtime::Duration timeout = kOpenTimeout);

/// `open_tab` for the first page of a browser that has just started, tried a second time when the
/// first fails: it also waits for the browser's cold start, which can outlast the command. A page
/// that the first try opened after all closes with the browser.
Task<Result<Tab>> open_first_tab(const Browser& browser);

/// Loads `url` and waits for the page's own load, all within `timeout`. A page that is still
/// loading by then counts as a success; an error page, a lost tab and a lost connection do not.
Task<Result<>> navigate(const Tab& tab, std::string url, runtime::Duration timeout);

/// The value of `expression` in the page; a promise is awaited. What JSON cannot hold (NaN, a big
/// integer) comes as its text, and undefined as null. An exception is an error.
Task<Result<json::Value>> evaluate(const Tab& tab, std::string expression,
                                   runtime::Duration timeout);

/// Any command on the tab's session. `params` is an object, an empty one for none.
Task<Result<json::Value>> tab_call(const Tab& tab, std::string method, json::Value params,
                                   runtime::Duration timeout);

/// Keeps the tab from loading pictures, fonts, style sheets, videos and trackers.
Task<Result<>> block_images(const Tab& tab, runtime::Duration timeout);

/// A failure is only logged.
Task<> close_tab(Tab tab);

}  // namespace belvora::browser::cdp
