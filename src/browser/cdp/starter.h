#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "browser/cdp/browser.h"
#include "browser/cdp/launch.h"
#include "browser/cdp/start_options.h"
#include "util/locked.h"

namespace belvora::browser::cdp {

/// Starts installed browsers, and knows which profiles the program is using.
class Starter {
 public:
  /// `profile_folders` are, or hold, every profile on which the program starts such a browser.
  Starter(std::vector<std::filesystem::path> profile_folders, StartOptions options);

  /// Does not give up easily: it attaches to a browser that already serves the profile, else tries
  /// three launches, then one on an emptied profile, then one after ending the browsers left over
  /// in the profile folders. The error is that of the third launch.
  Task<Result<Browser>> start_browser(std::filesystem::path exe, std::filesystem::path profile);

 private:
  using Claim = std::shared_ptr<const std::filesystem::path>;

  Claim claim(const std::filesystem::path& profile);
  std::vector<std::filesystem::path> profiles_in_use() const;
  Task<std::optional<Browser>> launch_as_last_resort(const LaunchPlan& plan);

  const std::vector<std::filesystem::path> profile_folders_;
  const StartOptions options_;
  util::Locked<std::vector<Claim::weak_type>> claims_;
};

}  // namespace belvora::browser::cdp
