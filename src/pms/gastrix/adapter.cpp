/*
 * Turns a login into a browser tab that is signed in to the Gastrix web application. Connecting
 * and probing share `open_session`, which chooses a browser, launches it on a profile of its own,
 * opens a tab and signs in. A connection hands the site over to a session, whose owner closes it,
 * while a probe closes its site itself before it answers.
 */
#include "pms/gastrix/adapter.h"

#include <utility>

#include "pms/gastrix/session.h"
#include "pms/logins.h"

namespace belvora::pms::gastrix {

AdapterInfo GastrixAdapter::describe() const {
  return {.id = "gastrix",
          .name = "Gastrix",
          .website = "https://www.gastrix.example",
          .available = true,
          .note =
              "Benutzername und Passwort des Hotels. Die Tagespreise müssen auf „Tagespreise "
              "überschreiben + manuell“ stehen (Einstellungen → Raten)."};
}

Task<Result<std::unique_ptr<Session>>> GastrixAdapter::connect(const config::Config& config,
                                                               Credentials credentials) {
  auto site = BV_CO_TRY(co_await open_session(config, credentials, "transfer"));
  co_return std::make_unique<GastrixSession>(std::move(site), clock_);
}

Task<Result<std::string>> GastrixAdapter::probe(const config::Config& config,
                                                Credentials credentials, std::string path) {
  // Held to the end of the coroutine, and so also while the site below is being closed.
  const auto alone = co_await probing_.lock();
  auto site = BV_CO_TRY(co_await open_session(config, credentials, "probe"), "signing in failed");
  // An error of the probe is passed on only in the next statement, so that it cannot return ahead
  // of the closing.
  auto page = co_await runtime::finally(site.probe(std::move(path)), site.close());
  co_return BV_CO_TRY(std::move(page), "probing failed");
}

Task<Result<Site>> GastrixAdapter::open_session(const config::Config& config,
                                                const Credentials& credentials,
                                                std::string_view use) {
  const browser::ProfileName profile{"pms",
                                     fmt::format("{} {}", use, user_key(credentials.username))};
  const auto choice = co_await launcher_.choose(config.collection, profile);
  if (!choice) co_return fail("no browser is installed to drive the hotel system with");
  auto browser = BV_CO_TRY(co_await launcher_.launch(*choice), "{}",
                           choice->exe ? "starting a browser for the hotel system"
                                       : "opening the hotel system on the WebView2 runtime");
  auto tab = BV_CO_TRY(co_await browser::cdp::open_first_tab(browser), "opening a page");

  Site site(std::move(browser), std::move(tab), config.pms.base_url, waits_);
  // After a failed sign-in the caller gets an error and no site that it could close, so the
  // closing has to happen here.
  if (const auto entered = co_await site.enter(credentials); !entered) {
    co_await site.close();
    co_return fail(entered.error());
  }
  co_return site;
}

}  // namespace belvora::pms::gastrix
