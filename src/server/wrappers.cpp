/*
 * Turns the three ways in which a route's work can fail into what the user is told, and logs those
 * that are not the user's own doing.
 */
#include "server/wrappers.h"

#include "logging/log.h"
#include "shared/service.h"

namespace belvora::server {

ApiError report_failure(std::string_view operation, const Error& error) {
  BV_WARN("API request failed", {"operation", operation}, {"error", error});
  return internal(error.message()).error();
}

ApiError report_failure(std::string_view operation, const shared::EditError& error) {
  using enum shared::EditError::Kind;
  // These two are for the user to settle, so they return before the log is written.
  if (error.kind == kNewer) return conflict(error.text).error();
  if (error.kind == kMessage) return bad_request(error.text).error();
  BV_WARN("the settings could not be changed", {"operation", operation},
          {"error", logging::Display{error.text}});
  return internal(error.text).error();
}

ApiError report_failure(std::string_view operation, const runtime::Panic& panic) {
  BV_ERROR("API worker task did not complete", {"operation", operation},
           {"error", logging::Display{panic.text}});
  // The user gets a fixed sentence that points to the log; the panic's text goes only there.
  return internal("Das wurde nicht zu Ende gebracht; Einzelheiten stehen im Protokoll.").error();
}

// `change` is taken by value so that it lives in this coroutine while the work refers to it.
Task<ApiResult<>> edit_wrapper(const ServerState& state, std::string_view operation,
                               std::function<shared::EditResult(shared::Doc&)> change) {
  co_return co_await write_wrapper(operation, [&] { return state.shared.edit_document(change); });
}

}  // namespace belvora::server
