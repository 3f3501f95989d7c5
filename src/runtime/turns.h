#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace belvora::runtime {

/// A mutex that serves threads in the order in which they ask.
class Turns {
 public:
  void lock() {
    std::unique_lock lock(mutex_);
    const std::uint64_t mine = asked_++;
    turn_ended_.wait(lock, [&] { return served_ == mine; });
  }

  void unlock() {
    const std::lock_guard lock(mutex_);
    ++served_;
    turn_ended_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable turn_ended_;
  std::uint64_t asked_ = 0;
  std::uint64_t served_ = 0;
};

}  // namespace belvora::runtime
