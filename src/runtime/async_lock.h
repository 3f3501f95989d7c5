#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

#include "runtime/condition.h"

namespace belvora::runtime {

/// A lock that a task may hold across its waits. Tasks get it in the order they asked.
class AsyncLock {
  struct Leave {
    void operator()(AsyncLock* lock) const { lock->leave(ticket); }
    std::uint64_t ticket;
  };

 public:
  /// Holds the lock until it is destroyed or reset, on any thread.
  using Guard = std::unique_ptr<AsyncLock, Leave>;

  Task<Guard> lock();

 private:
  void leave(std::uint64_t ticket);

  std::mutex mutex_;
  Condition changed_;
  std::list<std::uint64_t> queue_;  ///< The first one holds the lock.
  std::uint64_t next_ticket_ = 0;
};

}  // namespace belvora::runtime
