#pragma once

#include <atomic>

#include "runtime/condition.h"

namespace belvora::runtime {

/// Wakes one task. A wake-up with nobody waiting is kept, but only one.
class WakeUp {
 public:
  void notify() {
    permit_ = true;
    given_.notify_all();
  }

  Task<> wait() {
    return given_.wait_until([this] { return permit_.exchange(false); });
  }

 private:
  std::atomic<bool> permit_ = false;
  Condition given_;
};

}  // namespace belvora::runtime
