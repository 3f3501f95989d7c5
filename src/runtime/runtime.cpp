/*
 * Runs tasks as coroutines on one Asio context that a few worker threads serve. `spawn` enters a
 * `TaskState` in `Impl::tasks` and starts the task on a strand of its own; when the task ends,
 * `finish` marks the state ended and takes it out. Both shutdown calls set `closing`, cancel what
 * is entered and wait for the set to empty, which needs the workers to be still running.
 * `run_blocking` hands a job to the pool and resumes its task on the task's strand.
 */
#include "runtime/runtime.h"

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <system_error>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include "logging/log.h"
#include "runtime/blocking_pool.h"
#include "runtime/thread.h"
#include "runtime/watched.h"

namespace belvora::runtime {

namespace asio = boost::asio;

struct detail::TaskState : std::enable_shared_from_this<TaskState> {
  void cancel() {
    std::lock_guard lock(mutex);
    if (!strand) return;
    // Emitted on the strand because a cancellation signal is not thread-safe; the task may have
    // ended by the time this step runs.
    asio::post(*strand, [self = shared_from_this()] {
      if (!self->ended.get()) self->signal.emit(asio::cancellation_type::terminal);
    });
  }

  std::mutex mutex;
  /// None once the task has ended, since a handle may outlive the runtime.
  std::optional<asio::any_io_executor> strand;
  asio::cancellation_signal signal;
  Watched<bool> ended;
};

namespace {

/// Lets a task find its runtime through its executor.
struct Owner final : asio::execution_context::service {
  static inline asio::execution_context::id id;
  explicit Owner(asio::execution_context& context) : service(context) {}
  void shutdown() override {}

  Runtime* runtime = nullptr;
};

Task<> deliver(Task<> task, std::promise<std::exception_ptr> ending) {
  std::exception_ptr exception;
  try {
    co_await std::move(task);
  } catch (...) {
    // Caught here, an exception reaches the caller of `block_on` instead of being logged as a
    // panic.
    exception = std::current_exception();
  }
  ending.set_value(std::move(exception));
}

Task<> wait_for_end(std::shared_ptr<detail::TaskState> state) {
  // An empty handle, which `spawn` returns while closing, counts as ended.
  if (state) co_await state->ended.wait_until(std::identity());
}

}  // namespace

void TaskHandle::cancel() const {
  if (state_) state_->cancel();
}

Task<> TaskHandle::join() const {
  return wait_for_end(state_);
}

struct Runtime::Impl {
  void work() {
    // An exception that leaves `run` does not stop the context, so the worker goes back for more
    // work.
    while (!context.stopped()) {
      try {
        context.run();
      } catch (...) {
        BV_ERROR("panic", {"payload", describe(std::current_exception())});
      }
    }
  }

  void finish(const std::shared_ptr<detail::TaskState>& task) {
    {
      // Let go before the runtime's mutex is taken: `cancel_all` takes the two in the opposite
      // order, and holding both here could deadlock.
      std::lock_guard lock(task->mutex);
      task->strand.reset();
    }
    task->ended.set(true);
    std::lock_guard lock(mutex);
    tasks.erase(task);
    task_ended.notify_all();
  }

  std::unique_lock<std::mutex> cancel_all() {
    std::unique_lock lock(mutex);
    // Set under the mutex that `spawn` checks it with, so no task can slip in after the
    // cancelling.
    closing = true;
    for (const auto& task : tasks) task->cancel();
    return lock;
  }

  asio::io_context context;
  // Without it `run` would return and stop the context as soon as no work is left.
  asio::executor_work_guard<asio::io_context::executor_type> keep_running{context.get_executor()};
  BlockingPool pool;

  std::mutex mutex;
  std::condition_variable task_ended;
  std::set<std::shared_ptr<detail::TaskState>> tasks;
  bool closing = false;

  std::vector<std::jthread> workers;
};

// `hardware_concurrency` gives 0 when the number is unknown, which becomes 4 workers; 16 becomes
// 8.
Runtime::Runtime() : Runtime(std::clamp(std::thread::hardware_concurrency(), 4U, 8U), "bv-async") {}

Runtime::Runtime(std::size_t workers, const std::string& thread_name) : impl_(make_impl()) {
  asio::use_service<Owner>(static_cast<asio::execution_context&>(impl_->context)).runtime = this;
  try {
    while (impl_->workers.size() < workers) {
      impl_->workers.push_back(
          start_thread(thread_name, [impl = impl_.get()](std::stop_token) { impl->work(); }));
    }
  } catch (...) {
    // Else the workers already started wait for work for ever, and so does their join.
    impl_->context.stop();
    throw;
  }
}

std::unique_ptr<Runtime::Impl> Runtime::make_impl() {
  try {
    auto impl = std::make_unique<Impl>();
    // A timer makes Asio open its event queue now, so that a system without a handle left for it
    // says so here rather than in the first task that waits.
    const asio::steady_timer opens_the_queue(impl->context);
    return impl;
  } catch (const boost::system::system_error& error) {
    // Asio's own type, which callers that expect the system's refusals would not catch.
    throw std::system_error(std::error_code(error.code()), "creating the event queue");
  }
}

Runtime::~Runtime() {
  shutdown();
  impl_->context.stop();
  impl_->workers.clear();
}

TaskHandle Runtime::spawn(std::string name, Task<> task) {
  auto state = std::make_shared<detail::TaskState>();
  const asio::any_io_executor strand = asio::make_strand(impl_->context);
  state->strand = strand;
  auto on_end = [this, state, name = std::move(name)](const std::exception_ptr& exception) {
    if (exception && !is_cancellation(exception)) {
      BV_ERROR("panic", {"task", name}, {"payload", describe(exception)});
    }
    impl_->finish(state);
  };

  std::lock_guard lock(impl_->mutex);
  if (impl_->closing) return {};
  impl_->tasks.insert(state);
  // Started from the strand, so that a cancellation always finds the task under way.
  asio::post(strand, [strand, state, task = std::move(task), on_end = std::move(on_end)]() mutable {
    asio::co_spawn(strand, std::move(task),
                   asio::bind_cancellation_slot(state->signal.slot(), std::move(on_end)));
  });
  return TaskHandle(state);
}

void Runtime::block_on(Task<> task) {
  std::promise<std::exception_ptr> promise;
  auto ending = promise.get_future();
  spawn("block-on", deliver(std::move(task), std::move(promise)));
  // If the runtime is closing, `spawn` drops the task with its promise, and `get` throws
  // `std::future_error`.
  if (const auto exception = ending.get()) std::rethrow_exception(exception);
}

void Runtime::shutdown() {
  auto lock = impl_->cancel_all();
  impl_->task_ended.wait(lock, [this] { return impl_->tasks.empty(); });
}

bool Runtime::shutdown_within(Duration limit) {
  auto lock = impl_->cancel_all();
  // On false the tasks go on and new ones stay refused; the destructor waits for the rest without
  // a limit.
  return impl_->task_ended.wait_for(lock, limit, [this] { return impl_->tasks.empty(); });
}

Task<Runtime*> Runtime::current() {
  const auto strand = co_await asio::this_coro::executor;
  co_return asio::use_service<Owner>(asio::query(strand, asio::execution::context)).runtime;
}

Task<> detail::run_blocking(std::function<void(std::stop_token)> job) {
  BlockingPool& pool = (co_await Runtime::current())->impl_->pool;
  std::stop_source stop;
  std::exception_ptr exception;
  const auto start = [&](auto resume) {
    if (auto slot = asio::get_associated_cancellation_slot(resume); slot.is_connected()) {
      // A cancellation only asks the job to stop. The task stays suspended until the job has
      // ended, which keeps the locals captured by reference alive.
      slot.assign([stop](asio::cancellation_type) mutable { stop.request_stop(); });
    }
    pool.submit([&, resume = std::move(resume)]() mutable {
      try {
        job(stop.get_token());
      } catch (...) {
        // The pool's jobs must not throw, so the exception travels back and is rethrown in the
        // task.
        exception = std::current_exception();
      }
      // Posts to the executor bound to `resume`, and comes last: the resumed task may end and take
      // its locals with it.
      asio::post(std::move(resume));
    });
  };
  co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(start, asio::use_awaitable);
  if (exception) std::rethrow_exception(exception);
}

}  // namespace belvora::runtime
