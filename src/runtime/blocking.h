#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <type_traits>

#include "runtime/task.h"

namespace belvora::runtime {

/// Work that ended in an exception: a bug, as opposed to an error that it returned.
struct Panic {
  std::string text;
};

namespace detail {

Task<> run_blocking(std::function<void(std::stop_token)> job);

template <typename Work>
auto call(Work& work, [[maybe_unused]] const std::stop_token& stop) {
  if constexpr (std::is_invocable_v<Work&, std::stop_token>) {
    return work(stop);
  } else {
    return work();
  }
}

template <typename Work>
using ResultOf = decltype(call(std::declval<Work&>(), {}));

}  // namespace detail

/// Runs `work` on the blocking pool and gives its value, or passes on its exception.
///
/// The task always waits for the work to end, so `work` may capture by reference. Work that can
/// take long accepts a `std::stop_token`, which is triggered when the task is cancelled or a
/// time-out around it expires; whatever the work then returns is still the result.
template <typename Work>
Task<detail::ResultOf<Work>> blocking(Work work) {
  if constexpr (std::is_void_v<detail::ResultOf<Work>>) {
    co_await detail::run_blocking([&](std::stop_token stop) { detail::call(work, stop); });
  } else {
    std::optional<detail::ResultOf<Work>> result;
    co_await detail::run_blocking(
        [&](std::stop_token stop) { result.emplace(detail::call(work, stop)); });
    co_return *std::move(result);
  }
}

/// For blocking work that has no result once it is stopped: ends it as a cancelled task ends.
void throw_if_stopped(const std::stop_token& stop);

/// The value of `task`, with an exception as a value too. A cancellation is passed on.
template <typename T>
Task<std::expected<T, Panic>> catching(Task<T> task) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      co_return std::expected<void, Panic>();
    } else {
      co_return std::expected<T, Panic>(std::in_place, co_await std::move(task));
    }
  } catch (...) {
    if (is_cancellation(std::current_exception())) throw;
    co_return std::unexpected(Panic{describe(std::current_exception())});
  }
}

}  // namespace belvora::runtime
