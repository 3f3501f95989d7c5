#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "runtime/blocking.h"
#include "runtime/task.h"

namespace belvora::runtime {

namespace detail {
struct TaskState;
}

/// A spawned task. Dropping the handle leaves the task running.
class TaskHandle {
 public:
  /// Of no task; it counts as ended.
  TaskHandle() = default;

  /// From any thread; does not wait.
  void cancel() const;
  Task<> join() const;

 private:
  friend class Runtime;
  explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::TaskState> state_;
};

/// The worker threads on which tasks run, each task on a strand of its own, and the blocking pool.
/// Workers never block: such work goes through `runtime::blocking`.
///
/// Tasks refer to objects that they do not own, so whoever owns those calls `shutdown` before
/// destroying them.
class Runtime {
 public:
  /// As many workers as the machine has cores, but 4 to 8. Both throw `std::system_error` when the
  /// system has no thread or handle left for them.
  Runtime();
  Runtime(std::size_t workers, const std::string& thread_name);
  ~Runtime();

  /// Starts `task`, from any thread. An exception that ends it is logged with `name`.
  /// After `shutdown` the task is dropped.
  TaskHandle spawn(std::string name, Task<> task);

  /// The same for a coroutine lambda, whose captures live as long as the task.
  template <std::invocable Make>
  TaskHandle spawn(std::string name, Make make) {
    return spawn(std::move(name), runtime::invoke(std::move(make)));
  }

  /// Starts `work` as `runtime::blocking` takes it, without waiting for it.
  template <typename Work>
  TaskHandle spawn_blocking(std::string name, Work work) {
    return spawn(std::move(name), blocking(std::move(work)));
  }

  /// Runs `task` and blocks until it ends; never on a worker. Passes on its exception.
  void block_on(Task<> task);

  template <typename T>
  T block_on(Task<T> task) {
    std::optional<T> result;
    block_on(detail::keep_result(std::move(task), result));
    return *std::move(result);
  }

  template <std::invocable Make>
  auto block_on(Make make) {
    return block_on(make());
  }

  /// Cancels every task and blocks until all have ended; never on a worker.
  void shutdown();
  /// The same, but gives up and returns false when they have not ended within `limit`.
  bool shutdown_within(Duration limit);

  /// The runtime that the calling task runs on. Never null.
  static Task<Runtime*> current();

 private:
  friend Task<> detail::run_blocking(std::function<void(std::stop_token)> job);
  struct Impl;
  static std::unique_ptr<Impl> make_impl();

  std::unique_ptr<Impl> impl_;
};

}  // namespace belvora::runtime
