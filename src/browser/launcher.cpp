/*
 * Decides between hidden web views and an installed browser, and opens whichever was decided on.
 * Choosing only works out a program and a profile folder; launching looks at nothing but whether a
 * program is set, so the settings are not read twice. Both engines sit in one heap object that
 * start-up builds.
 */
#include "browser/launcher.h"

#include "browser/cdp/starter.h"
#include "browser/find/find.h"
#include "browser/webview2/host.h"
#include "config/sections.h"
#include "moved/data_dir.h"
#include "runtime/blocking.h"
#include "util/crypto.h"
#include "util/text.h"

namespace belvora::browser {
namespace {

/// A digest, because an owner is any text and must not steer the path.
std::filesystem::path profile_of(std::filesystem::path folder, const ProfileName& name) {
  // The hex digits give each owner a folder name of fixed length, with 128 bits of the digest to
  // keep owners apart.
  constexpr std::size_t kDigits = 32;
  if (name.owner) folder /= util::sha256_hex(*name.owner).substr(0, kDigits);
  return folder;
}

}  // namespace

struct Launcher::Engines {
  std::filesystem::path data_root;
  std::unique_ptr<webview2::Host> host;
  cdp::Starter installed;
};

std::string BrowserChoice::describe() const {
  const std::string folder = util::quote(profile.string());
  return exe ? fmt::format("Installed {{ exe: {}, profile: {} }}", util::quote(exe->string()),
                           folder)
             : fmt::format("WebView2 {{ profile: {} }}", folder);
}

Result<Launcher> Launcher::start(std::filesystem::path data_root, cdp::StartOptions options) {
  auto host = BV_TRY(webview2::Host::start_host());
  // The folders are worked out first because the return below moves `data_root` away.
  std::vector profile_folders{moved::DataDir::at(data_root).browser, data_root / "market-browser",
                              data_root / "pms-browser"};
  return Launcher(std::unique_ptr<Engines>(new Engines{
      std::move(data_root), std::move(host), cdp::Starter(std::move(profile_folders), options)}));
}

Launcher::Launcher(std::unique_ptr<Engines> engines) : engines_(std::move(engines)) {}
// Move and destructor are defaulted here, where `Engines` is complete; in the header the
// unique_ptr could not destroy it.
Launcher::Launcher(Launcher&&) noexcept = default;
Launcher::~Launcher() = default;

Task<std::optional<BrowserChoice>> Launcher::choose(const config::CollectionConfig& settings,
                                                    ProfileName name) const {
  const auto& root = engines_->data_root;
  if (settings.engine == config::BrowserEngine::kWebview2) {
    co_return BrowserChoice{.profile = profile_of(moved::webview_folder(root, name.purpose), name)};
  }
  // The search touches the disk, so it goes through the blocking helper. `settings` is a reference
  // used across this wait, and the caller must keep it alive until the task ends.
  auto exe = co_await runtime::blocking([&] { return find::find_browser(settings.browser_path); });
  if (!exe) co_return std::nullopt;
  // The purpose "pms" without an owner gives "pms-browser" in the data folder; an owner adds one
  // level of 32 digits below it.
  co_return BrowserChoice{std::move(exe), profile_of(root / (name.purpose + "-browser"), name)};
}

Task<Result<Browser>> Launcher::launch(BrowserChoice choice) {
  if (!choice.exe) return engines_->host->attach_webview2(std::move(choice.profile));
  return engines_->installed.start_browser(*std::move(choice.exe), std::move(choice.profile));
}

}  // namespace belvora::browser
