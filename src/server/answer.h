#pragma once

#include <string>
#include <string_view>

#include "json/codec.h"
#include "server/http/message.h"
#include "util/result.h"

/// What a route answers.
namespace belvora::server {

/// Reaches the interface as {"error": message}.
struct ApiError {
  unsigned status = 500;
  /// For the user.
  std::string message;
};

template <typename T = void>
using ApiResult = Result<T, ApiError>;
using Answer = ApiResult<http::Response>;

/// A failed `ApiResult` of any type: `co_return bad_request("theme is light or dark");`
[[nodiscard]] inline std::unexpected<ApiError> api_error(unsigned status, std::string message) {
  return std::unexpected(ApiError{status, std::move(message)});
}
[[nodiscard]] inline auto bad_request(std::string message) {
  return api_error(400, std::move(message));
}
[[nodiscard]] inline auto not_found(std::string message) {
  return api_error(404, std::move(message));
}
[[nodiscard]] inline auto conflict(std::string message) {
  return api_error(409, std::move(message));
}
[[nodiscard]] inline auto internal(std::string message) {
  return api_error(500, std::move(message));
}
[[nodiscard]] inline auto unavailable(std::string message) {
  return api_error(503, std::move(message));
}

/// `text` is JSON already.
http::Response json_text_response(std::string text);

template <typename T>
http::Response json_response(const T& value) {
  return json_text_response(json::to_text(value));
}

/// {"ok": true, "action": action}, for a route that only changes something.
http::Response ack(std::string_view action);

http::Response error_response(const ApiError& error);

/// The `date` of a query or body, or its refusal.
ApiResult<Date> read_date(std::string_view text);

/// The body as a `T`. The refusal is `lead`, a colon and the reader's message.
template <typename T>
ApiResult<T> read_body(std::string_view body, std::string_view lead) {
  auto read = json::from_text<T>(body);
  if (!read) return bad_request(fmt::format("{}: {}", lead, read.error().chain()));
  return *std::move(read);
}

}  // namespace belvora::server
