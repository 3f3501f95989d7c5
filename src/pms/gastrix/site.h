#pragma once

#include <optional>
#include <string>
#include <vector>

#include "browser/cdp/browser.h"
#include "browser/cdp/tab.h"
#include "pms/adapter.h"
#include "pms/gastrix/waits.h"
#include "pms/gastrix/window.h"

namespace belvora::pms::gastrix {

/// One price field to fill.
struct Set {
  std::string rate_id;
  Date night;
  Cents price;

  [[nodiscard]] std::string date() const { return page_key(night); }
  /// As the field takes it: "1234,50".
  [[nodiscard]] std::string money() const;

  static constexpr auto fields() {
    return json::record("Set", json::field("rate_id", &Set::rate_id),
                        json::computed("date", &Set::date), json::computed("money", &Set::money));
  }
};

/// One closed box to tick or untick.
struct Shut {
  std::string rate_id;
  Date night;
  bool closed = false;

  [[nodiscard]] std::string date() const { return page_key(night); }

  static constexpr auto fields() {
    return json::record("Shut", json::field("rate_id", &Shut::rate_id),
                        json::computed("date", &Shut::date), json::field("closed", &Shut::closed));
  }
};

/// The Gastrix web application in one browser tab. Everything that is asked of it is a script of
/// scripts/ run in that tab, one at a time; nothing but the sign-in is tried twice.
class Site {
 public:
  Site(browser::cdp::Browser browser, browser::cdp::Tab tab, std::string_view base_url,
       Waits waits);

  /// Uses the sign-in that the browser's profile has kept, if there is one.
  Task<Result<>> enter(const Credentials& credentials);

  Task<Result<std::vector<PmsObject>>> read_structure(Date today);

  /// One page for each of `starts`, or else none.
  Task<Result<std::vector<Window>>> read_windows(const std::vector<Date>& starts);

  /// Saves the page of `start` with only these fields changed, and gives it as it is afterwards.
  /// After a failure it may have been saved or not.
  Task<Result<Window>> send_window(Date start, const std::vector<Set>& sets,
                                   const std::vector<Shut>& shuts);

  /// Whether the setting differed from `value`. It is changed only with `save`.
  Task<Result<bool>> set_setting(std::string path, std::string name, std::string value, bool save);

  /// Leaves the tab on `path`, unless that is empty.
  Task<Result<std::string>> probe(std::string path);

  /// The last call. Closes the tab and the browser.
  Task<> close();

 private:
  Task<Result<>> navigate(std::string_view path);
  Task<bool> signed_in();
  Task<Result<>> sign_in(const Credentials& credentials);
  Task<std::string> page_text();

  browser::cdp::Browser browser_;
  browser::cdp::Tab tab_;
  std::string base_;
  Waits waits_;
};

}  // namespace belvora::pms::gastrix
