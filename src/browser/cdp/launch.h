#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "browser/cdp/browser.h"
#include "browser/cdp/start_options.h"

namespace belvora::browser::cdp {

/// What one attempt at an installed browser needs.
struct LaunchPlan {
  std::filesystem::path exe;
  std::filesystem::path profile;
  StartOptions options;
  /// Kept alive by the browser for as long as that exists.
  std::shared_ptr<const void> claim;
};

/// Attaches to the browser whose endpoint is recorded in the profile, and takes over its process;
/// none when no browser answers there.
Task<std::optional<Browser>> read_recorded_endpoint(const LaunchPlan& plan);

/// Starts the program once and waits for its endpoint, or for that of a browser to which it hands
/// over. A failure leaves no process behind.
Task<Result<Browser>> launch(const LaunchPlan& plan);

}  // namespace belvora::browser::cdp
