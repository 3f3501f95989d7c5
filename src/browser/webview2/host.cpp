/*
 * Makes hidden web views look like a DevTools browser to the rest of the program. Requests from
 * any thread enter one channel; a task on the host's thread takes them out in order and hands each
 * to the browser registered under its router number. Replies do not come back through the channel:
 * the host writes them into the connection state that the registration brought along. The
 * registration must therefore be queued before the first frame.
 */
#include "browser/webview2/host.h"

#include <map>
#include <system_error>
#include <thread>

#include <fmt/std.h>

#include "browser/cdp/connection_state.h"
#include "browser/webview2/host_browser.h"
#include "json/value.h"
#include "logging/log.h"
#include "platform/views/views.h"

namespace belvora::browser::webview2 {
namespace {

constexpr auto kVersionTimeout = std::chrono::seconds(20);

class HostTransport final : public cdp::Transport {
 public:
  HostTransport(std::shared_ptr<Forwarder> host, Router router)
      : host_(std::move(host)), router_(router) {}

  // Success means that the frame is queued, not that it was served. The time limit goes unused
  // because queueing never waits.
  Task<Result<>> deliver(std::string frame, std::string_view method, runtime::Duration) override {
    if (host_->send_to_host({router_, Frame{std::move(frame)}})) co_return Result<>();
    co_return fail("the collector host is not running; no browser to send {} to", method);
  }

 private:
  std::shared_ptr<Forwarder> host_;
  Router router_;
};

/// The host closes the lanes in good order whether the browser is closed or dropped.
class Registration final : public cdp::Browser::Backend {
 public:
  Registration(std::shared_ptr<Forwarder> host, Router router)
      : host_(std::move(host)), router_(router) {}
  // The result is ignored: a host that has stopped has no lanes left to close.
  ~Registration() override { host_->send_to_host({router_, CloseBrowser{}}); }

  // Asks nothing of the host itself, since the destructor sends the request.
  Task<> close(cdp::Connection&) override { co_return; }

 private:
  std::shared_ptr<Forwarder> host_;
  Router router_;
};

/// The registered browsers. Lives on the host's thread.
class Endpoint {
 public:
  Endpoint(runtime::Runtime& loop, platform::views::ViewRuntime& views)
      : loop_(loop), views_(views) {}
  // Runs when the host's task ends. The explicit close matters because a task that is still
  // opening a lane may share ownership of a browser, so emptying the map need not destroy it.
  ~Endpoint() {
    for (const auto& [router, browser] : browsers_) browser->close();
  }

  void handle_request(HostRequest request) {
    // The type held in the variant selects the `serve` overload.
    std::visit([&](auto& what) { serve(request.router, std::move(what)); }, request.what);
  }

 private:
  void serve(Router router, RegisterBrowser request) {
    BV_DEBUG("collector host request", {"op", fmt::format("register browser {}", router)});
    browsers_[router] = std::make_shared<HostBrowser>(loop_, views_, std::move(request.profile),
                                                      std::move(request.connection));
  }

  void serve(Router router, CloseBrowser) {
    BV_DEBUG("collector host request", {"op", fmt::format("close browser {}", router)});
    // The entry leaves the map before it is closed, so a second request for the same router finds
    // nothing and does no harm.
    if (const auto entry = browsers_.extract(router)) entry.mapped()->close();
  }

  void serve(Router router, const Frame& frame) {
    const auto found = browsers_.find(router);
    // A transport can outlive its registration and send after the close request. Such a frame gets
    // no reply.
    if (found == browsers_.end()) {
      BV_DEBUG("frame for an unknown browser dropped", {"router", router});
      return;
    }
    auto command = parse_command(frame.text);
    // Without readable JSON there is no id to address a reply to.
    if (!command) {
      BV_DEBUG("undecodable frame from the collector", {"error", command.error()});
      return;
    }
    BV_DEBUG("collector host request",
             {"op", fmt::format("browser {} {} #{}", router,
                                command->method.empty() ? "?" : command->method, command->id)});
    found->second->serve_frame(*std::move(command));
  }

  runtime::Runtime& loop_;
  platform::views::ViewRuntime& views_;
  std::map<Router, std::shared_ptr<HostBrowser>> browsers_;
};

}  // namespace

bool Forwarder::send_to_host(HostRequest request) {
  // The channel's capacity is SIZE_MAX, so in practice a refusal means that it is closed.
  if (requests_.try_send(std::move(request)) == runtime::SendResult::kSent) return true;
  BV_WARN("the collector host has stopped; its request was not delivered");
  return false;
}

Result<std::unique_ptr<Host>> Host::start_host() {
  // A constructor cannot return a Result, so a system error while starting the thread arrives as
  // an exception and is turned into one here.
  try {
    return std::unique_ptr<Host>(new Host());
  } catch (const std::system_error& error) {
    return fail(Error(error.what()).context("spawning the collector host thread"));
  }
}

// `views_` is built from `loop_`, so `loop_` must stay declared before it. The task starts last,
// when all that it uses exists.
Host::Host() : loop_(1, "bv-collector-host"), views_(platform::views::open_runtime(loop_)) {
  loop_.spawn("collector-host", run_host());
}

Host::~Host() {
  // The order matters: closing the channel refuses new requests, the shutdown ends the consumer,
  // and only then can the remainder be drained without competing with it.
  forwarder_->requests_.close();
  loop_.shutdown();
  while (const auto unserved = forwarder_->requests_.try_receive()) {
    // A registration that was never served has no browser that would close its connection, so it
    // is closed here, or its waiting caller would not learn that the host is gone. Frames and
    // close requests can simply be dropped.
    if (const auto* late = std::get_if<RegisterBrowser>(&unserved->what)) {
      late->connection->mark_closed();
    }
  }
}

Task<> Host::run_host() {
  BV_INFO("collector host thread running", {"thread", std::this_thread::get_id()});
  Endpoint endpoint(loop_, *views_);
  // The loop ends when the closed channel yields nothing more, and destroying `endpoint` then
  // closes the browsers still registered.
  while (auto request = co_await forwarder_->requests_.receive()) {
    endpoint.handle_request(*std::move(request));
  }
}

Task<Result<cdp::Browser>> Host::attach_webview2(std::filesystem::path profile) {
  // Each call takes a new number, so two browsers on one profile remain separate registrations.
  const Router router = next_router_++;
  const auto state = std::make_shared<cdp::ConnectionState>();
  if (!forwarder_->send_to_host({router, RegisterBrowser{profile, state}})) {
    co_return fail("the collector host is not running, so there is no WebView2 to collect with");
  }
  // From here on the browser holds the registration, so a failure below drops both and the host is
  // told to close its side.
  cdp::Browser browser(
      profile,
      std::make_shared<cdp::Connection>(state, std::make_unique<HostTransport>(forwarder_, router)),
      std::make_unique<Registration>(forwarder_, router));

  // This goes all the way through the channel to the host's thread and back, which shows that the
  // host is serving before the browser is handed out.
  const auto version =
      BV_CO_TRY(co_await browser.connection()->send({}, "Browser.getVersion", json::Value::object(),
                                                    kVersionTimeout),
                "reaching the WebView2 runtime");
  BV_LOG(kInfo, "belvora::browser::cdp", "collection engine ready on the WebView2 runtime",
         {"product", json::member_as<std::string>(version, "product").value_or("?")},
         {"profile", profile});
  co_return browser;
}

}  // namespace belvora::browser::webview2
