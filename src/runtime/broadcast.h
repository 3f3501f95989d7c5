#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "runtime/condition.h"

namespace belvora::runtime {

/// Gives a copy of each message to every receiver. Sending never waits: a receiver that falls
/// more than `capacity` messages behind loses the oldest, and is told how many.
template <typename T>
class Broadcast {
  struct Inbox {
    std::mutex mutex;
    Condition changed;
    std::deque<T> messages;
    std::uint64_t lagged = 0;
    bool closed = false;
  };

 public:
  struct Received {
    T message;
    std::uint64_t lagged;  ///< The messages lost just before this one.
  };

  /// May outlive its `Broadcast`.
  class Receiver {
   public:
    /// None when the broadcast is closed and everything has been received.
    Task<std::optional<Received>> receive() {
      co_await inbox_->changed.wait_until([this] {
        std::lock_guard lock(inbox_->mutex);
        return !inbox_->messages.empty() || inbox_->closed;
      });
      co_return try_receive();
    }

    std::optional<Received> try_receive() {
      std::lock_guard lock(inbox_->mutex);
      if (inbox_->messages.empty()) return std::nullopt;
      Received received{std::move(inbox_->messages.front()), std::exchange(inbox_->lagged, 0)};
      inbox_->messages.pop_front();
      return received;
    }

   private:
    friend Broadcast;
    Receiver() = default;

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  };

  explicit Broadcast(std::size_t capacity) : capacity_(capacity) {}
  ~Broadcast() { close(); }

  /// Receives what is sent from now on.
  [[nodiscard]] Receiver subscribe() {
    std::lock_guard lock(mutex_);
    Receiver receiver;
    receiver.inbox_->closed = closed_;
    if (!closed_) inboxes_.push_back(receiver.inbox_);
    return receiver;
  }

  void send(const T& message) {
    std::lock_guard lock(mutex_);
    for_each_inbox([&](Inbox& inbox) {
      if (inbox.messages.size() >= capacity_) {
        inbox.messages.pop_front();
        ++inbox.lagged;
      }
      inbox.messages.push_back(message);
    });
  }

  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for_each_inbox([](Inbox& inbox) { inbox.closed = true; });
    inboxes_.clear();
  }

 private:
  void for_each_inbox(auto&& change) {
    std::erase_if(inboxes_, [](const auto& entry) { return entry.expired(); });
    for (const auto& entry : inboxes_) {
      if (const auto inbox = entry.lock()) {
        std::lock_guard lock(inbox->mutex);
        change(*inbox);
        inbox->changed.notify_all();
      }
    }
  }

  const std::size_t capacity_;
  std::mutex mutex_;
  std::vector<std::weak_ptr<Inbox>> inboxes_;
  bool closed_ = false;
};

}  // namespace belvora::runtime
