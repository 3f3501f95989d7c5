/*
 * Keeps the table of commands awaiting a reply and routes incoming frames to them or to the event
 * subscribers. The mutex guards the table, the next id and the closed flag, so a command is either
 * entered before the closing and woken by it, or turned away.
 */
#include "browser/cdp/connection_state.h"

#include "browser/cdp/event.h"
#include "json/value.h"
#include "logging/log.h"

namespace belvora::browser::cdp {

ConnectionState::Pending::Pending(ConnectionState& state, std::uint64_t id)
    : state_(state), id_(id), reply_(std::make_unique<runtime::Channel<json::Value>>(1)) {}

// The id may already be gone, after a reply or the closing, and erasing it then does nothing. The
// lock keeps `dispatch_frame` from using this object while it is destroyed.
ConnectionState::Pending::~Pending() {
  std::lock_guard lock(state_.mutex_);
  state_.pending_.erase(id_);
}

Task<std::optional<json::Value>> ConnectionState::Pending::reply() {
  return reply_->receive();
}

std::unique_ptr<ConnectionState::Pending> ConnectionState::expect_reply() {
  std::lock_guard lock(mutex_);
  if (closed_) return nullptr;
  std::unique_ptr<Pending> pending(new Pending(*this, next_id_++));
  pending_.emplace(pending->id(), pending.get());
  return pending;
}

void ConnectionState::dispatch_frame(std::string text) {
  auto frame = json::parse(json::replace_lone_surrogates(std::move(text)));
  if (!frame) {
    BV_DEBUG("undecodable devtools frame ignored", {"error", frame.error()});
    return;
  }
  if (const json::Value& id = json::member(*frame, "id"); id.is_number_unsigned()) {
    std::lock_guard lock(mutex_);
    // Taking the entry out means a second frame with the same id finds nobody, so a channel with
    // room for one is enough.
    if (const auto waiting = pending_.extract(id.get<std::uint64_t>())) {
      waiting.mapped()->reply_->try_send(*std::move(frame));
    }
  } else if (auto method = json::member_as<std::string>(*frame, "method")) {
    auto session_id = json::member_as<std::string>(*frame, "sessionId");
    events_.send(std::make_shared<const Event>(
        Event{*std::move(method), std::move(session_id), std::move((*frame)["params"])}));
  }
}

bool ConnectionState::awaits(std::uint64_t id) const {
  std::lock_guard lock(mutex_);
  return pending_.contains(id);
}

void ConnectionState::mark_closed() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  // Emptying the table as it is walked leaves nothing to close on a second call.
  for (const auto& [id, waiting] : std::exchange(pending_, {})) waiting->reply_->close();
  events_.close();
  closing_.notify_all();
}

bool ConnectionState::is_closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

Task<> ConnectionState::wait_until_closed() {
  return closing_.wait_until([this] { return is_closed(); });
}

}  // namespace belvora::browser::cdp
