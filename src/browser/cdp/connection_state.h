#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "browser/cdp/connection.h"
#include "json/value_fwd.h"
#include "runtime/channel.h"

namespace belvora::browser::cdp {

/// What a connection shares with whoever delivers its incoming frames. Safe on any thread, and
/// never waits for a consumer.
class ConnectionState {
 public:
  /// A command's place in the table of those that await a reply; destroying it gives that up.
  class Pending {
   public:
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    ~Pending();

    [[nodiscard]] std::uint64_t id() const { return id_; }
    /// The whole reply frame; none when the connection closed first.
    Task<std::optional<json::Value>> reply();

   private:
    friend ConnectionState;
    Pending(ConnectionState& state, std::uint64_t id);

    ConnectionState& state_;
    std::uint64_t id_;
    std::unique_ptr<runtime::Channel<json::Value>> reply_;
  };

  /// Takes the next command id; null when the connection is closed.
  [[nodiscard]] std::unique_ptr<Pending> expect_reply();

  /// Hands a reply to the command that waits for it and an event to every subscriber; drops
  /// anything else.
  void dispatch_frame(std::string text);

  [[nodiscard]] EventBroadcast::Receiver events() { return events_.subscribe(); }

  /// Whether a command still waits for the reply under `id`: one that gave up does not.
  [[nodiscard]] bool awaits(std::uint64_t id) const;

  void mark_closed();
  [[nodiscard]] bool is_closed() const;
  Task<> wait_until_closed();

 private:
  static constexpr std::size_t kEventsHeld = 1024;

  mutable std::mutex mutex_;
  std::uint64_t next_id_ = 1;
  std::map<std::uint64_t, Pending*> pending_;
  bool closed_ = false;
  runtime::Condition closing_;
  EventBroadcast events_{kEventsHeld};
};

}  // namespace belvora::browser::cdp
