/*
 * Drives the hotel system's web pages by running JavaScript in one browser tab. C++ values become
 * the JSON arguments of a script call; the answer comes back as JSON, is decoded into a raw
 * struct, checked for `ok` and turned into the caller's type, and a failure on the way ends as an
 * Error. `enter` has to succeed before prices or objects are read or written, and nothing can
 * follow `close`, which gives away the tab and the browser.
 */
#include "pms/gastrix/site.h"

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <utility>

#include "json/value.h"
#include "logging/log.h"
#include "pms/gastrix/scripts.embedded.h"
#include "pms/gastrix/structure.h"
#include "util/text.h"

namespace belvora::pms::gastrix {
namespace {

namespace cdp = browser::cdp;

constexpr int kFetchesAtOnce = 6;

/// The expression that calls `function` of `sources`. Arguments enter it only as JSON, and the
/// sources' names stay out of the page's own.
std::string call(std::initializer_list<std::string_view> sources, std::string_view function,
                 const auto&... arguments) {
  // JSON text is also a JavaScript expression, so a quote in a password stays inside its string
  // literal. One key and the number 6 end up as readPages(["20250301"], 6) in the returned
  // expression.
  const std::vector<std::string> texts{json::to_text(arguments)...};
  return fmt::format("(() => {{\n{}{}\nreturn {}({});\n}})()", scripts::kCommonJs,
                     util::join(sources, ""), function, util::join(texts, ", "));
}

// The script's own reason wins; `without_reason` is used only when it gave none.
std::unexpected<Error> refusal(const RawAnswer& answer, std::string_view without_reason) {
  return fail(Error(answer.why.value_or(std::string(without_reason))));
}

}  // namespace

// The sign comes from `price`, not from the quotient: for -50 cents the quotient is 0 and would
// lose the minus. Working on the absolute value gives "-0,50", and 5 cents gives "0,05".
std::string Set::money() const {
  const std::int64_t cents = abs(price).value;
  return fmt::format("{}{},{:02}", price < 0_ct ? "-" : "", cents / 100, cents % 100);
}

// Trailing slashes are cut because `navigate` appends paths that begin with one. For an empty or
// all-slash address the search gives npos, npos + 1 wraps to 0, and the base becomes empty.
Site::Site(cdp::Browser browser, cdp::Tab tab, std::string_view base_url, Waits waits)
    : browser_(std::move(browser)),
      tab_(std::move(tab)),
      base_(base_url.substr(0, base_url.find_last_not_of('/') + 1)),
      waits_(waits) {}

// The overview page is opened first because `signed_in` judges the page that the tab is showing.
// If the second attempt fails too, its error also carries the first one's chain.
Task<Result<>> Site::enter(const Credentials& credentials) {
  BV_CO_TRY(co_await navigate("/Uebersicht"), "opening the hotel system");
  if (co_await signed_in()) {
    BV_INFO("already signed in to the hotel system");
    co_return Result<>();
  }
  const auto first = co_await sign_in(credentials);
  if (first) co_return first;

  BV_WARN("sign-in failed; clearing the session and trying once more", {"error", first.error()});
  // The result is dropped on purpose: the second attempt runs even if the cookies could not be
  // cleared, and its outcome decides. The command clears the cookies of the whole browser, not
  // just this site's.
  std::ignore = co_await cdp::tab_call(tab_, "Network.clearBrowserCookies", json::Value::object(),
                                       waits_.page_script);
  BV_CO_TRY(co_await sign_in(credentials), "after a first attempt failed: {}",
            first.error().chain());
  co_return Result<>();
}

Task<Result<>> Site::navigate(std::string_view path) {
  return cdp::navigate(tab_, base_ + std::string(path), waits_.navigation);
}

// A failed evaluation counts as not signed in. `enter` then goes on to the login form, and the
// loop in `sign_in` simply looks again.
Task<bool> Site::signed_in() {
  const auto answer =
      co_await cdp::evaluate(tab_, call({scripts::kSignedInJs}, "signedIn"), waits_.page_script);
  co_return answer && *answer == true;
}

// The script's `ok` covers only the handling of the form. Whether the credentials were accepted
// shows in the polling of `signed_in` afterwards.
Task<Result<>> Site::sign_in(const Credentials& credentials) {
  BV_CO_TRY(co_await navigate("/Login"), "opening the login page");
  auto script = call({scripts::kSignInJs}, "signIn", credentials.username, credentials.password);
  const auto answer = BV_CO_TRY(co_await cdp::evaluate(tab_, std::move(script), waits_.page_script),
                                "filling in the login form");
  if (json::member(answer, "ok") != true) {
    co_return fail("could not sign in: {}",
                   json::member_as<std::string>(answer, "why")
                       .value_or("the login form was not what this expects"));
  }

  // The steady clock keeps a change of the system time from moving the deadline. The page is
  // looked at before the time is checked, so a sign-in that finishes during the last pause still
  // counts. A slow look can overrun the deadline by up to its own timeout.
  const auto deadline = std::chrono::steady_clock::now() + waits_.sign_in;
  while (!co_await signed_in()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      const std::string text = co_await page_text();
      co_return fail("the login page did not let us through; it says: {}", text);
    }
    co_await runtime::sleep_for(waits_.sign_in_poll);
  }
  BV_INFO("signed in to the hotel system");
  co_return Result<>();
}

// Serves only the error message of `sign_in`, so a failure here gives an empty text instead of
// hiding the sign-in error. Line breaks become spaces to keep that message on one line.
Task<std::string> Site::page_text() {
  const auto answer =
      co_await cdp::evaluate(tab_, call({scripts::kSignedInJs}, "pageText"), waits_.page_script);
  if (!answer || !answer->is_string()) co_return std::string();
  co_return std::string(util::trim(util::replace_all(answer->get<std::string>(), "\n", " ")));
}

Task<Result<std::vector<PmsObject>>> Site::read_structure(Date today) {
  const auto script = call({scripts::kStructureJs}, "readStructure", page_key(today));
  const auto answer = BV_CO_TRY(co_await cdp::evaluate(tab_, script, waits_.fetching_script),
                                "reading the objects of the account");
  const auto raw = BV_CO_TRY(json::from_value<RawObjects>(answer),
                             "the objects of the account were not what this expects");
  if (!raw.ok) co_return refusal(raw, "the objects of the account could not be read");
  co_return objects_from_raw(raw);
}

// One evaluation fetches all pages, and answers are matched to `starts` by position. The first
// page that fails discards those already converted.
Task<Result<std::vector<Window>>> Site::read_windows(const std::vector<Date>& starts) {
  std::vector<Window> windows;
  if (starts.empty()) co_return windows;

  std::vector<std::string> keys(starts.size());
  std::ranges::transform(starts, keys.begin(), page_key);
  const auto script =
      call({scripts::kPriceTableJs, scripts::kReadPagesJs}, "readPages", keys, kFetchesAtOnce);
  const auto answer = BV_CO_TRY(co_await cdp::evaluate(tab_, script, waits_.fetching_script),
                                "reading the day-price table");
  auto batch = BV_CO_TRY(json::from_value<RawBatch>(answer),
                         "the day-price table was not what this expects");
  if (!batch.ok) co_return refusal(batch, "the day-price table could not be read");

  for (std::size_t i = 0; i < starts.size(); ++i) {
    // Checked before the index is used: with three starts and two windows, i = 2 fails and names
    // the third start. Surplus windows are ignored.
    if (i == batch.windows.size()) {
      co_return fail("the hotel system returned no prices for {}", starts[i]);
    }
    auto window = BV_CO_TRY(window_from_raw(std::move(batch.windows[i]), starts[i]));
    windows.push_back(std::move(window));
  }
  co_return windows;
}

Task<Result<Window>> Site::send_window(Date start, const std::vector<Set>& sets,
                                       const std::vector<Shut>& shuts) {
  const auto script = call({scripts::kPriceTableJs, scripts::kSendPageJs}, "sendPage",
                           page_key(start), sets, shuts);
  const auto answer =
      BV_CO_TRY(co_await cdp::evaluate(tab_, script, waits_.fetching_script), "sending the prices");
  auto raw =
      BV_CO_TRY(json::from_value<RawWrite>(answer), "the hotel system's answer was unreadable");
  // A refusal may list what the script did not find; the entries are appended to the reason, as in
  // "reason: a, b".
  if (!raw.ok) {
    std::string reason = raw.why.value_or("the prices could not be sent");
    if (!raw.missing.empty()) reason += ": " + util::join(raw.missing, ", ");
    co_return fail(Error(std::move(reason)));
  }
  // Without the page as it is after saving, the caller could not tell what was stored, so this is
  // a failure even though the script reported success.
  if (!raw.window) co_return fail("the hotel system did not return the saved prices");
  co_return window_from_raw(*std::move(raw.window), start);
}

// The comparison with the present value is made in the script. With `save` off, a true result
// means that the setting would change.
Task<Result<bool>> Site::set_setting(std::string path, std::string name, std::string value,
                                     bool save) {
  const auto script = call({scripts::kSettingJs}, "setSetting", path, name, value, save);
  const auto answer =
      BV_CO_TRY(co_await cdp::evaluate(tab_, script, waits_.fetching_script), "setting {}", name);
  const auto raw =
      BV_CO_TRY(json::from_value<RawSetting>(answer), "the settings page's answer was unreadable");
  if (!raw.ok) co_return refusal(raw, name + " could not be set");
  co_return raw.changed;
}

Task<Result<std::string>> Site::probe(std::string path) {
  if (!path.empty()) {
    // Leading slashes are stripped and one is put back, so "a" and "//a" both open "/a". For a
    // path of slashes alone the search gives npos; the minimum brings it down to the size, since
    // substr throws beyond that.
    const auto relative = path.substr(std::min(path.find_first_not_of('/'), path.size()));
    BV_CO_TRY(co_await navigate("/" + relative), "opening /{}", path);
    co_await runtime::sleep_for(waits_.probe_pause);
  }
  const auto script = call({scripts::kProbeJs}, "probePage");
  const auto answer = BV_CO_TRY(co_await cdp::evaluate(tab_, script, waits_.page_script),
                                "reading the structure of the page");
  co_return json::to_text(answer);
}

Task<> Site::close() {
  co_await cdp::close_tab(std::move(tab_));
  co_await cdp::close_browser(std::move(browser_));
}

}  // namespace belvora::pms::gastrix
