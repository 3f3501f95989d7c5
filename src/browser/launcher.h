#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "browser/cdp/browser.h"
#include "browser/cdp/start_options.h"
#include "runtime/task.h"
#include "util/result.h"

namespace belvora::config {
struct CollectionConfig;
}

namespace belvora::browser {

using cdp::Browser;

/// Names a profile, whose folder in the data folder is "<purpose>-webview" for hidden views and
/// "<purpose>-browser" for an installed browser.
struct ProfileName {
  /// "market" or "pms".
  std::string purpose;
  /// Any text, such as a login. Each owner has a sub-folder, and so cookies, of its own.
  std::optional<std::string> owner = std::nullopt;
};

/// The browser that a reader is to use.
struct BrowserChoice {
  /// The installed browser; none for the program's own hidden views.
  std::optional<std::filesystem::path> exe;
  std::filesystem::path profile;

  /// For the log: `WebView2 { profile: "…" }` or `Installed { exe: "…", profile: "…" }`.
  [[nodiscard]] std::string describe() const;
};

/// Starts browsers on the profiles of one data folder. Start-up builds the one there is; any task
/// may use it. Destroying it ends the hidden views, and their connections close.
///
///     const auto choice = co_await launcher.choose(config.collection, {"pms", login.user});
///     if (!choice) co_return fail("no browser is installed");
///     auto browser = BV_CO_TRY(co_await launcher.launch(*choice), "starting a browser");
///     auto tab = BV_CO_TRY(co_await cdp::open_tab(browser), "opening a page");
class Launcher {
 public:
  /// Starts the collector host's thread, but no browser yet.
  static Result<Launcher> start(std::filesystem::path data_root, cdp::StartOptions options = {});

  Launcher(Launcher&&) noexcept;
  ~Launcher();

  /// By `engine` and `browser_path`. None when the engine needs an installed browser and there is
  /// none.
  Task<std::optional<BrowserChoice>> choose(const config::CollectionConfig& settings,
                                            ProfileName name) const;

  /// Creates the profile folder when it is missing. Two browsers on one profile share their
  /// cookies, and closing one may close the other.
  Task<Result<Browser>> launch(BrowserChoice choice);

 private:
  struct Engines;
  explicit Launcher(std::unique_ptr<Engines> engines);

  std::unique_ptr<Engines> engines_;
};

}  // namespace belvora::browser
