#pragma once

#include <string_view>
#include <type_traits>

#include "runtime/blocking.h"
#include "server/answer.h"
#include "server/state.h"
#include "shared/edit_error.h"

namespace belvora::shared {
struct Doc;
}

/// Blocking work for a route. `operation` names it in the log ("building the board"). The work is
/// as `runtime::blocking` takes it: it may capture by reference, and once begun it runs to its end
/// even when the client hangs up.
namespace belvora::server {

/// Each logs the failure as far as it is not the user's, and gives what the user is told.
ApiError report_failure(std::string_view operation, const Error& error);
ApiError report_failure(std::string_view operation, const shared::EditError& error);
ApiError report_failure(std::string_view operation, const runtime::Panic& panic);

namespace detail {

template <typename Work, typename T = runtime::detail::ResultOf<Work>::value_type>
Task<ApiResult<T>> wrap(std::string_view operation, Work work) {
  auto ended = co_await runtime::catching(runtime::blocking(std::move(work)));
  if (!ended) co_return std::unexpected(report_failure(operation, ended.error()));
  if (!*ended) co_return std::unexpected(report_failure(operation, ended->error()));
  if constexpr (std::is_void_v<T>) {
    co_return ApiResult<>();
  } else {
    co_return **std::move(ended);
  }
}

template <typename Work, typename E>
concept FailsWith = std::is_same_v<typename runtime::detail::ResultOf<Work>::error_type, E>;

}  // namespace detail

/// For work that gives a `Result`. Its error answers 500 with the outermost phrase.
auto read_wrapper(std::string_view operation, detail::FailsWith<Error> auto work) {
  return detail::wrap(operation, std::move(work));
}

/// For a change of the shared settings, whose `EditError` answers 409, 400 or 500 by its kind.
auto write_wrapper(std::string_view operation, detail::FailsWith<shared::EditError> auto work) {
  return detail::wrap(operation, std::move(work));
}

/// `write_wrapper` around one edit of the shared document.
Task<ApiResult<>> edit_wrapper(const ServerState& state, std::string_view operation,
                               std::function<shared::EditResult(shared::Doc&)> change);

}  // namespace belvora::server
