/*
 * Combines coroutines on Boost.Asio. `all` and `until` both rest on one helper that runs two
 * coroutines on the caller's strand, waits until both have ended and hands back how each ended;
 * they differ in the condition that cancels the other side. Cancellation travels as an exception
 * carrying `operation_aborted`, so the combinators tell it apart from a real failure before
 * passing anything on.
 */
#include "runtime/task.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/parallel_group.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include "runtime/blocking.h"

namespace belvora::runtime {
namespace {

namespace asio = boost::asio;

using Endings = std::pair<std::exception_ptr, std::exception_ptr>;

/// Runs both to their ends; `condition` says when one's end cancels the other.
template <typename Condition>
Task<Endings> run_pair(Task<> first, Task<> second, Condition condition) {
  const auto strand = co_await asio::this_coro::executor;
  const auto [order, first_ending, second_ending] =
      co_await asio::experimental::make_parallel_group(
          asio::co_spawn(strand, std::move(first), asio::deferred),
          asio::co_spawn(strand, std::move(second), asio::deferred))
          .async_wait(condition, asio::use_awaitable);
  // A real failure goes first: when one side fails, the other often ends with `operation_aborted`,
  // which must not hide the cause.
  for (const auto& ending : {first_ending, second_ending}) {
    if (ending && !is_cancellation(ending)) std::rethrow_exception(ending);
  }
  co_return Endings(first_ending, second_ending);
}

}  // namespace

Task<> sleep_for(Duration span) {
  asio::steady_timer timer(co_await asio::this_coro::executor, span);
  co_await timer.async_wait(asio::use_awaitable);
}

// `exception` must not be null, as `std::rethrow_exception` requires; `run_pair` tests for that
// before it calls.
bool is_cancellation(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const boost::system::system_error& error) {
    return error.code() == asio::error::operation_aborted;
  } catch (...) {
    return false;
  }
}

void throw_if_stopped(const std::stop_token& stop) {
  if (stop.stop_requested()) throw boost::system::system_error(asio::error::operation_aborted);
}

std::string describe(const std::exception_ptr& exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "unknown exception";
  }
}

Task<> all(std::vector<Task<>> tasks) {
  if (tasks.empty()) co_return;
  Task<> last = std::move(tasks.back());
  tasks.pop_back();
  // Recursion makes a list out of pairs: {a, b, c} runs c beside all({a, b}), down to the empty
  // list, which ends at once. That early end is no error, so `wait_for_one_error` leaves the other
  // side running.
  const auto [rest_ending, last_ending] = co_await run_pair(
      all(std::move(tasks)), std::move(last), asio::experimental::wait_for_one_error());
  if (rest_ending || last_ending) std::rethrow_exception(rest_ending ? rest_ending : last_ending);
}

Task<bool> until(Task<> limit, Task<> operation) {
  const auto [ending, limit_ending] =
      co_await run_pair(std::move(operation), std::move(limit), asio::experimental::wait_for_one());
  if (!ending) co_return true;
  // Both were cancelled, so it came from the caller's own task.
  if (limit_ending) std::rethrow_exception(ending);
  co_return false;
}

Task<> finally(Task<> body, Task<> cleanup) {
  std::exception_ptr ending;
  try {
    co_await std::move(body);
  } catch (...) {
    ending = std::current_exception();
  }
  const auto strand = co_await asio::this_coro::executor;
  // After a cancellation the next awaited operation would throw before `cleanup` could start. The
  // empty slot below keeps a later cancellation from reaching it, and `as_tuple` returns its
  // exception as a value, so the switch is always turned back on.
  co_await asio::this_coro::throw_if_cancelled(false);
  const auto cleanup_ending = std::get<0>(
      co_await asio::co_spawn(strand, std::move(cleanup),
                              asio::bind_cancellation_slot(asio::cancellation_slot(),
                                                           asio::as_tuple(asio::use_awaitable))));
  co_await asio::this_coro::throw_if_cancelled(true);
  // When both threw, the body's exception wins.
  if (ending || cleanup_ending) std::rethrow_exception(ending ? ending : cleanup_ending);
}

}  // namespace belvora::runtime
