/*
 * Starts real browsers for tests: a launcher is built on a temporary folder with quick_start's
 * options, and launch first lets it choose an installed browser for the engine in the settings,
 * then starts that one.
 */
#include "support/browser/browsers.h"

#include "support/testing.h"

namespace belvora::test {

browser::cdp::StartOptions quick_start() {
  using namespace std::chrono_literals;
  return {.headless = true,
          .retry_pauses = {10ms, 10ms},
          .last_resort_pause = 10ms,
          .endpoint_wait = 120s,
          .hand_over_wait = 10ms,
          .exit_wait = 60s};
}

// The data folder is declared before the launcher, so it exists when the launcher starts in it.
Browsers::Browsers(config::BrowserEngine engine, browser::cdp::StartOptions options)
    : settings{.engine = engine}, launcher(must(browser::Launcher::start(data.path(), options))) {}

Task<browser::Browser> Browsers::launch(browser::ProfileName name) {
  const auto choice = co_await launcher.choose(settings, std::move(name));
  if (!choice) throw std::runtime_error("no browser is installed");
  co_return must(co_await launcher.launch(*choice));
}

std::string engine_name(const testing::TestParamInfo<config::BrowserEngine>& info) {
  return std::string(util::word_of(info.param));
}

}  // namespace belvora::test
