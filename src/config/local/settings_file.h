#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/local/local_config.h"
#include "util/clock.h"
#include "util/locked.h"
#include "util/result.h"

/// config.toml, which holds this computer's own part of the settings.
namespace belvora::config::local {

struct Loaded {
  LocalConfig own;
  /// The whole settings, settled, when the file is from before version 1.25 and still holds them.
  std::optional<Config> legacy;
};

Result<Loaded> from_text(std::string_view text);
std::string to_text(const LocalConfig& own);

/// Gives the defaults when there is no file, and when it cannot be read. Such a file is kept aside
/// under another name, so that the next save does not destroy the logins in it.
Loaded load(const std::filesystem::path& path, const util::Clock& clock);

/// Replaces the file in one step.
Result<> to_toml(const LocalConfig& own, const std::filesystem::path& path);

/// The file and what it was last known to hold. Any thread may use it.
class SettingsFile {
 public:
  SettingsFile(std::filesystem::path path, LocalConfig held)
      : path_(std::move(path)), held_(std::move(held)) {}

  [[nodiscard]] LocalConfig get() const { return held_.get(); }

  /// Applies `change` and writes the file if that changed anything. After a failure nothing has
  /// changed.
  Result<> save(const std::function<void(LocalConfig&)>& change);

 private:
  std::filesystem::path path_;
  util::Locked<LocalConfig> held_;
};

}  // namespace belvora::config::local
