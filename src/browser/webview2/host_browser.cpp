/*
 * Plays the browser's side of the DevTools protocol for one connection. Commands about the browser
 * and its targets are answered here, and the rest go to a lane, whose callback turns the outcome
 * into a reply. Reading the version and opening a lane run as separate tasks, so replies may come
 * in another order than their commands. Closing can overtake such a task, which is why opening a
 * lane checks the connection again after its wait.
 */
#include "browser/webview2/host_browser.h"

#include <array>

#include "logging/log.h"

namespace belvora::browser::webview2 {
namespace {

constexpr platform::views::Size kLaneSize{.width = 1280, .height = 900};

// Other events of a view do not reach the connection, so code that is to wait for a further one
// needs it listed here.
constexpr std::array kRelayedEvents{"Network.responseReceived", "Network.loadingFinished",
                                    "Network.loadingFailed", "Page.loadEventFired",
                                    "Page.frameStoppedLoading"};

void send(cdp::ConnectionState& connection, const json::Value& frame) {
  connection.dispatch_frame(json::to_text(frame));
}

void reply(cdp::ConnectionState& connection, std::uint64_t id, json::Value result) {
  send(connection, {{"id", id}, {"result", std::move(result)}});
}

void reply_error(cdp::ConnectionState& connection, std::uint64_t id, std::string message) {
  send(connection, {{"id", id}, {"error", {{"message", std::move(message)}}}});
}

}  // namespace

// Missing members get defaults, so the command can still be answered:
// {"id":7,"method":"Page.enable"} gives id 7, empty params and no session.
Result<Command> parse_command(std::string_view frame) {
  auto value = BV_TRY(json::parse(frame));
  return Command{
      .id = json::member_as<std::uint64_t>(value, "id").value_or(0),
      .method = json::member_as<std::string>(value, "method").value_or(""),
      .params = value.contains("params") ? std::move(value["params"]) : json::Value::object(),
      .session_id = json::member_as<std::string>(value, "sessionId")};
}

HostBrowser::HostBrowser(runtime::Runtime& loop, platform::views::ViewRuntime& views,
                         std::filesystem::path profile,
                         std::shared_ptr<cdp::ConnectionState> connection)
    : loop_(loop),
      views_(views),
      profile_(std::move(profile)),
      connection_(std::move(connection)) {}

void HostBrowser::serve_frame(Command command) {
  const std::uint64_t id = command.id;
  // Refers into `command`, which may therefore be moved only in the last branch, after all the
  // comparisons.
  const std::string& method = command.method;
  const auto target_id = json::member_as<std::string>(command.params, "targetId").value_or("");

  if (method == "Browser.getVersion") {
    // The shared pointer keeps the browser alive until the task ends, even if it is unregistered
    // meanwhile. It requires that the object is owned by a shared_ptr.
    loop_.spawn("runtime-version",
                [self = shared_from_this(), id] { return self->answer_version(id); });
  } else if (method == "Browser.close") {
    // The detach events go out before the reply. The connection and the environment stay, so a
    // later command can still open a lane.
    close_lanes();
    reply(*connection_, id, json::Value::object());
  } else if (method == "Target.createTarget") {
    // The number is taken when the command is served and not when the view is ready, so two
    // openings under way at once cannot share an id. The first is "lane-1".
    loop_.spawn("open-lane", [self = shared_from_this(), id, number = next_lane_++] {
      return self->open_lane(id, fmt::format("lane-{}", number));
    });
  } else if (method == "Target.attachToTarget") {
    if (lanes_.contains(target_id)) {
      // Attaching creates nothing: the session id is the target id, and attaching twice gives the
      // same session.
      reply(*connection_, id, {{"sessionId", target_id}});
    } else {
      reply_error(*connection_, id, fmt::format("no such target {}", target_id));
    }
  } else if (method == "Target.closeTarget") {
    // An unknown target is ignored and reported as a success as well, so closing twice is
    // harmless.
    close_lane(target_id);
    reply(*connection_, id, {{"success", true}});
  } else if (method == "Target.detachFromTarget") {
    // There is no session to end, and the lane stays open until its target is closed.
    reply(*connection_, id, json::Value::object());
  } else {
    forward(std::move(command));
  }
}

void HostBrowser::close() {
  // Lanes go first, while the connection can still carry their detach events. Marking it closed
  // also tells an opening under way to give up.
  close_lanes();
  environment_.reset();
  connection_->mark_closed();
}

Task<> HostBrowser::answer_version(std::uint64_t id) {
  const auto version = co_await views_.version();
  // A version that cannot be read still produces a reply, with "WebView2/unknown" as the product.
  reply(*connection_, id,
        {{"product", fmt::format("WebView2/{}", version.value_or("unknown"))},
         {"protocolVersion", "1.3"}});
}

Task<> HostBrowser::open_lane(std::uint64_t id, std::string target_id) {
  // The browser may have been closed between the spawning of this task and its first step.
  if (connection_->is_closed()) co_return;
  // Set before the wait below, so two openings at once share one environment. The local copy keeps
  // it alive if `close` resets the member.
  if (!environment_) environment_ = views_.open_environment(profile_);
  // The browser may be closed while the view is being made.
  const auto environment = environment_;
  auto view = co_await environment->create_view(kLaneSize);
  if (connection_->is_closed()) co_return;
  // A lane whose opener gave up would be known to nobody and stay open until the browser closes.
  if (view && !connection_->awaits(id)) {
    BV_DEBUG("a lane nobody waits for any more was not kept", {"lane", target_id});
    co_return;
  }
  if (!view) {
    const Error error = view.error().context("creating the lane webview");
    reply_error(*connection_, id, fmt::format("could not open a lane: {}", error.chain()));
    co_return;
  }

  // The lane enters the map before the reply names it, so an attach that follows finds it. The
  // reference stays good because map nodes do not move.
  CollectorLane& lane = lanes_[target_id] = *std::move(view);
  for (const char* event : kRelayedEvents) {
    // Captures `this` and not a shared pointer: the browser owns the view, and a view owning the
    // browser in turn would keep both alive for good.
    lane->subscribe(event, [this, event, target_id](json::Value params) {
      send(*connection_,
           {{"method", event}, {"sessionId", target_id}, {"params", std::move(params)}});
    });
  }
  lane->on_lost([this, target_id] { close_lane(target_id); });
  BV_DEBUG("opened a hidden collector lane", {"lane", target_id});
  // Comes last, so the relays are in place before the caller can use the lane.
  reply(*connection_, id, {{"targetId", target_id}});
}

void HostBrowser::forward(Command command) {
  if (!command.session_id) {
    return reply_error(*connection_, command.id,
                       fmt::format("{} needs a session on this backend", command.method));
  }
  const auto lane = lanes_.find(*command.session_id);
  if (lane == lanes_.end()) {
    return reply_error(*connection_, command.id,
                       fmt::format("no such session {}", *command.session_id));
  }
  // Holds the connection and not the browser, so a late result can still be reported after the
  // browser is gone. The method is copied because the call below moves the original away.
  auto on_method_result = [connection = connection_, id = command.id,
                           method = command.method](Result<json::Value> result) {
    if (result) return reply(*connection, id, *std::move(result));
    reply_error(*connection, id, fmt::format("{}: {}", method, result.error().chain()));
  };
  lane->second->call(std::move(command.method), std::move(command.params),
                     std::move(on_method_result));
}

// Takes the id by value because removing the lane may destroy the caller's string, be it the map
// key or the capture of the lost callback.
void HostBrowser::close_lane(std::string target_id) {
  // The extracted node dies with this condition, so the view is gone before the event is sent. A
  // lane already removed yields an empty node and no second event.
  if (lanes_.extract(target_id).empty()) return;
  send(*connection_, {{"method", "Target.detachedFromTarget"},
                      {"params", {{"sessionId", target_id}, {"targetId", target_id}}}});
  BV_DEBUG("closed a collector lane", {"lane", target_id});
}

// Takes the first lane anew in each pass, since `close_lane` removes it and would invalidate a
// running iterator.
void HostBrowser::close_lanes() {
  while (!lanes_.empty()) close_lane(lanes_.begin()->first);
}

}  // namespace belvora::browser::webview2
