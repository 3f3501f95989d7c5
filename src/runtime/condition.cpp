#include "runtime/condition.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "util/scope_exit.h"

namespace belvora::runtime {

namespace asio = boost::asio;

/// Sleeps on a timer that never expires, and is woken by cancelling that on its own strand.
struct Condition::Waiter {
  explicit Waiter(const asio::any_io_executor& task_strand)
      : strand(task_strand), alarm(task_strand, asio::steady_timer::time_point::max()) {}

  const asio::any_io_executor strand;
  asio::steady_timer alarm;
};

Task<> Condition::wait_until(std::function<bool()> ready) {
  const auto waiter = std::make_shared<Waiter>(co_await asio::this_coro::executor);
  const auto entry = [&] {
    std::lock_guard lock(mutex_);
    return waiters_.insert(waiters_.end(), waiter);
  }();
  const util::ScopeExit leave([&] {
    std::lock_guard lock(mutex_);
    waiters_.erase(entry);
  });
  // No wake-up gets lost between the question and the wait, because it needs this strand.
  while (!ready()) co_await waiter->alarm.async_wait(asio::as_tuple(asio::use_awaitable));
}

void Condition::notify_all() {
  std::lock_guard lock(mutex_);
  for (const auto& waiter : waiters_) {
    asio::post(waiter->strand, [waiter] { waiter->alarm.cancel(); });
  }
}

}  // namespace belvora::runtime
