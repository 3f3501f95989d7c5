/*
 * Workers wait on `submitted_` and take the queued jobs in order of arrival, with `mutex_`
 * guarding the queue, the idle count and `closing_`.
 */
#include "runtime/blocking_pool.h"

#include <utility>

#include "runtime/thread.h"

namespace belvora::runtime {

BlockingPool::~BlockingPool() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  submitted_.notify_all();
  // Joins without holding the mutex, which the workers need to finish the queue.
  threads_.clear();
}

void BlockingPool::submit(Job job) {
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  // A thread counts as idle until it has woken, so two quick jobs and one idle thread start
  // another.
  if (jobs_.size() > idle_ && threads_.size() < kMostThreads) {
    threads_.push_back(start_thread("bv-blocking", [this](std::stop_token) { work(); }));
  }
  submitted_.notify_one();
}

void BlockingPool::work() {
  std::unique_lock lock(mutex_);
  while (true) {
    ++idle_;
    submitted_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
    --idle_;
    if (jobs_.empty()) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    lock.unlock();
    std::exchange(job, nullptr)();
    lock.lock();
  }
}

}  // namespace belvora::runtime
