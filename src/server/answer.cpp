/*
 * Builds the JSON answers that routes share. The local structs describe their own JSON shape
 * through `fields()`, and `json_response` serialises them and passes the text on to get its
 * content type.
 */
#include "server/answer.h"

#include "util/text.h"

namespace belvora::server {
namespace {

// Borrows its text, which need only last until `json_response` has serialised it.
struct Ack {
  bool ok = true;
  std::string_view action;

  static constexpr auto fields() {
    return json::record("Ack", json::field("ok", &Ack::ok), json::field("action", &Ack::action));
  }
};

struct ErrorBody {
  std::string_view error;

  static constexpr auto fields() {
    return json::record("ErrorBody", json::field("error", &ErrorBody::error));
  }
};

}  // namespace

http::Response json_text_response(std::string text) {
  return {.headers = {{"Content-Type", "application/json"}}, .body = http::Body(std::move(text))};
}

http::Response ack(std::string_view action) {
  return json_response(Ack{.action = action});
}

http::Response error_response(const ApiError& error) {
  auto response = json_response(ErrorBody{error.message});
  // `json_response` knows nothing of the error, so the status has to be set afterwards.
  response.status = error.status;
  return response;
}

ApiResult<Date> read_date(std::string_view text) {
  if (const auto date = util::parse_date(text)) return *date;
  return bad_request("date must be a calendar date in YYYY-MM-DD form, got " + util::quote(text));
}

}  // namespace belvora::server
