#include "runtime/async_lock.h"

namespace belvora::runtime {

Task<AsyncLock::Guard> AsyncLock::lock() {
  const std::uint64_t ticket = [&] {
    std::lock_guard lock(mutex_);
    return queue_.emplace_back(next_ticket_++);
  }();
  // Made before the wait, so that a cancelled task gives up its place.
  Guard place(this, Leave{ticket});
  co_await changed_.wait_until([&] {
    std::lock_guard lock(mutex_);
    return queue_.front() == ticket;
  });
  co_return place;
}

void AsyncLock::leave(std::uint64_t ticket) {
  std::lock_guard lock(mutex_);
  queue_.remove(ticket);
  changed_.notify_all();
}

}  // namespace belvora::runtime
