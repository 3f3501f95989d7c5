#pragma once

#include <map>
#include <optional>
#include <string>

#include "config/config.h"

namespace belvora::config::local {

struct LocalBrowser {
  BrowserEngine engine = BrowserEngine::kWebview2;
  std::optional<std::string> path;

  bool operator==(const LocalBrowser&) const = default;
  static constexpr auto fields() {
    return json::record("LocalBrowser", json::field("engine", &LocalBrowser::engine),
                        json::field("path", &LocalBrowser::path));
  }
};

struct LocalLogin {
  std::string username;
  std::string password_sealed;

  bool operator==(const LocalLogin&) const = default;
  static constexpr auto fields() {
    return json::record("LocalLogin", json::field("username", &LocalLogin::username),
                        json::field("password_sealed", &LocalLogin::password_sealed))
        .secret();
  }
};

/// The part of the settings that belongs to this computer alone.
struct LocalConfig {
  UiConfig ui;
  LocalBrowser browser;
  /// By house key.
  std::map<std::string, LocalLogin> logins;

  bool operator==(const LocalConfig&) const = default;
  static constexpr auto fields() {
    return json::record("LocalConfig", json::field("ui", &LocalConfig::ui),
                        json::field("browser", &LocalConfig::browser),
                        json::field("logins", &LocalConfig::logins));
  }
};

/// What `Config::shared_value` leaves out.
LocalConfig own_part(const Config& config);

/// Puts `own` in its places in `config`. A house without a login in it gets an empty one.
void lay_over(Config& config, const LocalConfig& own);

}  // namespace belvora::config::local
