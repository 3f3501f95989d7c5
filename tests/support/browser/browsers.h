#pragma once

#include <string>

#include <gtest/gtest.h>

#include "browser/launcher.h"
#include "config/sections.h"
#include "support/paths.h"

namespace belvora::test {

/// Headless, and with short pauses between attempts.
browser::cdp::StartOptions quick_start();

/// A launcher on a fresh data folder, for real Chromium. Declare it before the `Runtime` whose
/// tasks use it.
struct Browsers {
  explicit Browsers(config::BrowserEngine engine = config::BrowserEngine::kWebview2,
                    browser::cdp::StartOptions options = quick_start());

  /// A failure ends the test.
  Task<browser::Browser> launch(browser::ProfileName name = {"market"});

  TempDir data;
  /// Names the engine.
  config::CollectionConfig settings;
  browser::Launcher launcher;
};

/// For a `TestWithParam<config::BrowserEngine>`:
///
///     INSTANTIATE_TEST_SUITE_P(Engines, Transfer, test::both_engines(), test::engine_name);
inline auto both_engines() {
  return testing::Values(config::BrowserEngine::kWebview2, config::BrowserEngine::kEdge);
}
std::string engine_name(const testing::TestParamInfo<config::BrowserEngine>& info);

}  // namespace belvora::test
