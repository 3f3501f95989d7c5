#pragma once

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/asio/awaitable.hpp>

namespace belvora {

/// A coroutine. It starts when it is awaited or spawned, and runs on its task's strand.
///
/// Cancelling a task makes its current wait, and every later `co_await`, throw; so scope guards
/// run, and `runtime::finally` serves for a clean-up that must itself wait.
///
/// A reference parameter is safe only when the caller awaits the coroutine at once. A lambda's
/// captures die with the lambda: hand it to `Runtime::spawn` or `runtime::invoke` uncalled.
template <typename T = void>
using Task = boost::asio::awaitable<T>;

namespace runtime {

using Duration = std::chrono::steady_clock::duration;

Task<> sleep_for(Duration span);

/// Whether `exception` is how a cancelled task ends, and so no bug.
bool is_cancellation(const std::exception_ptr& exception);
std::string describe(const std::exception_ptr& exception);

/// Runs the coroutine that `make` returns and keeps `make`, with its captures, alive meanwhile.
template <typename Make>
std::invoke_result_t<Make&> invoke(Make make) {
  co_return co_await make();
}

/// Runs `tasks` side by side on the caller's strand until all have ended. An exception in one
/// cancels the others and is passed on.
Task<> all(std::vector<Task<>> tasks);

/// Runs `operation`, and cancels it when `limit` ends first. True when the operation reached its
/// own end, even if the limit came at the same moment: its result is never lost, and its exception
/// is passed on. Both have ended when this returns.
Task<bool> until(Task<> limit, Task<> operation);

/// Runs `body`, then `cleanup`, which runs to its end also after an exception or a cancellation.
Task<> finally(Task<> body, Task<> cleanup);

namespace detail {

template <typename T>
Task<> keep_result(Task<T> task, std::optional<T>& result) {
  result.emplace(co_await std::move(task));
}

}  // namespace detail

/// The operation's value; none when the limit cancelled it.
template <typename T>
Task<std::optional<T>> until(Task<> limit, Task<T> operation) {
  std::optional<T> result;
  co_await until(std::move(limit), detail::keep_result(std::move(operation), result));
  co_return result;
}

template <typename T>
Task<T> finally(Task<T> body, Task<> cleanup) {
  std::optional<T> result;
  co_await finally(detail::keep_result(std::move(body), result), std::move(cleanup));
  co_return *std::move(result);
}

/// `until` with a span of time as the limit.
template <typename T>
auto with_timeout(Duration limit, Task<T> operation) {
  return until(sleep_for(limit), std::move(operation));
}

}  // namespace runtime
}  // namespace belvora
