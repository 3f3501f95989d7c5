#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "browser/cdp/browser.h"
#include "runtime/channel.h"
#include "runtime/runtime.h"
#include "util/result.h"

namespace belvora::platform::views {
class ViewRuntime;
}

namespace belvora::browser::webview2 {

/// Names one registration on the host.
using Router = std::uint64_t;

struct RegisterBrowser {
  std::filesystem::path profile;
  /// Gets every reply and event of this browser.
  std::shared_ptr<cdp::ConnectionState> connection;
};
struct Frame {
  std::string text;
};
struct CloseBrowser {};

struct HostRequest {
  Router router;
  std::variant<RegisterBrowser, Frame, CloseBrowser> what;
};

/// The way to the host's thread, from any other. It may outlive the host.
class Forwarder {
 public:
  /// Never waits. Requests are served in the order sent; false when the host has stopped.
  bool send_to_host(HostRequest request);

 private:
  friend class Host;

  runtime::Channel<HostRequest> requests_{SIZE_MAX};
};

/// The collector host: a DevTools endpoint of the program's own, whose tabs are hidden web views.
/// It needs no port, and lives on the thread `bv-collector-host`. Destroying it closes every
/// browser on it.
class Host {
 public:
  static Result<std::unique_ptr<Host>> start_host();
  ~Host();

  /// A browser of its own on `profile`. No process is started before its first tab.
  Task<Result<cdp::Browser>> attach_webview2(std::filesystem::path profile);

 private:
  Host();
  Task<> run_host();

  std::shared_ptr<Forwarder> forwarder_ = std::make_shared<Forwarder>();
  std::atomic<Router> next_router_ = 1;
  runtime::Runtime loop_;
  std::unique_ptr<platform::views::ViewRuntime> views_;
};

}  // namespace belvora::browser::webview2
