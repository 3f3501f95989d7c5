#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "runtime/condition.h"

namespace belvora::runtime {

enum class SendResult { kSent, kFull, kClosed };

/// A bounded queue between any threads and tasks. A cancelled `receive` loses no message.
template <typename T>
class Channel {
 public:
  explicit Channel(std::size_t capacity) : capacity_(capacity) {}

  SendResult try_send(T message) { return offer(message); }

  /// Waits for room; false when the channel is closed.
  Task<bool> send(T message) {
    auto result = SendResult::kFull;
    co_await changed_.wait_until([&] { return (result = offer(message)) != SendResult::kFull; });
    co_return result == SendResult::kSent;
  }

  std::optional<T> try_receive() {
    std::lock_guard lock(mutex_);
    return pop();
  }

  /// The next message; none when the channel is closed and empty.
  Task<std::optional<T>> receive() {
    std::optional<T> message;
    co_await changed_.wait_until([&] {
      std::lock_guard lock(mutex_);
      message = pop();
      return message || closed_;
    });
    co_return message;
  }

  /// Refuses further messages; those already sent can still be received.
  void close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    changed_.notify_all();
  }

 private:
  /// Moves from `message` only when it is sent.
  SendResult offer(T& message) {
    std::lock_guard lock(mutex_);
    if (closed_) return SendResult::kClosed;
    if (queue_.size() >= capacity_) return SendResult::kFull;
    queue_.push_back(std::move(message));
    changed_.notify_all();
    return SendResult::kSent;
  }

  std::optional<T> pop() {
    if (queue_.empty()) return std::nullopt;
    std::optional<T> message(std::move(queue_.front()));
    queue_.pop_front();
    changed_.notify_all();
    return message;
  }

  const std::size_t capacity_;
  std::mutex mutex_;
  Condition changed_;
  std::deque<T> queue_;
  bool closed_ = false;
};

}  // namespace belvora::runtime
