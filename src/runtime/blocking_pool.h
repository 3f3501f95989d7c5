#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace belvora::runtime {

/// Threads for work that blocks. It starts another whenever all are busy, so that a job never
/// waits behind a slow one, and finishes its jobs before it is destroyed.
class BlockingPool {
 public:
  using Job = std::move_only_function<void()>;

  ~BlockingPool();

  /// `job` does not throw.
  void submit(Job job);

 private:
  static constexpr std::size_t kMostThreads = 512;

  void work();

  std::mutex mutex_;
  std::condition_variable submitted_;
  std::deque<Job> jobs_;
  std::size_t idle_ = 0;
  bool closing_ = false;
  std::vector<std::jthread> threads_;
};

}  // namespace belvora::runtime
