#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>

#include "runtime/task.h"

namespace belvora::runtime {

/// A condition variable for tasks: what every other waiting primitive here is made of.
/// It outlives its waiters and every call of `notify_all`.
class Condition {
 public:
  /// Ends as soon as `ready` returns true; it is asked at once and after every `notify_all`.
  /// `ready` may take what it finds: once it has, the wait can no longer be cancelled.
  Task<> wait_until(std::function<bool()> ready);

  /// Call it, from any thread, after changing what waiters ask about.
  void notify_all();

 private:
  struct Waiter;

  std::mutex mutex_;
  std::list<std::shared_ptr<Waiter>> waiters_;
};

}  // namespace belvora::runtime
