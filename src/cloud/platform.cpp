/*
 * Sends a request to the platform's addresses in turn and sorts the outcome into an answer or a
 * `PlatformError`. `request` makes sure that there is a token and moves the blocking exchange off
 * the task; `send_blocking` then walks the addresses until one settles the matter. Apart from 401,
 * an answer from 300 to 499 is still handed back as an answer, so callers deal with the statuses
 * they know and give the rest to `check_status`.
 */
#include "cloud/platform.h"

#include "logging/log.h"
#include "runtime/blocking.h"
#include "util/text.h"

namespace belvora::cloud {
namespace {

using Kind = PlatformError::Kind;

std::string status_text(const net::Answer& answer) {
  constexpr std::size_t kExcerptChars = 300;
  // A character takes at most four bytes in UTF-8, so the first 1200 bytes are enough for 300
  // characters and a long body is not converted whole.
  const std::string start = util::lossy_utf8(answer.body.substr(0, 4 * kExcerptChars));
  return fmt::format("{}: {}", answer.status, util::take_chars(start, kExcerptChars));
}

}  // namespace

Platform::Platform(std::vector<std::string> base_urls, std::optional<std::string> token,
                   Timeouts timeouts)
    : base_urls_(std::move(base_urls)), token_(std::move(token)), timeouts_(timeouts) {}

Task<Outcome<net::Answer>> Platform::request(Request request) const {
  if (!token_) {
    co_return std::unexpected(PlatformError{Kind::kNoCredential, "no platform token is set up"});
  }
  auto sent = co_await runtime::catching(
      runtime::blocking([&](std::stop_token stop) { return send_blocking(request, stop); }));
  if (!sent) co_return failed("the exchange stopped: " + sent.error().text);
  co_return *std::move(sent);
}

Outcome<net::Answer> Platform::send_blocking(const Request& request,
                                             const std::stop_token& stop) const {
  net::Request sent{.method = request.method,
                    .headers = request.headers,
                    .body = request.body,
                    .timeout = request.timeout};
  sent.headers.insert(sent.headers.begin(), "Authorization: Bearer " + *token_);

  PlatformError last{Kind::kUnanswered, "the platform did not answer"};
  for (const std::string& base : base_urls_) {
    sent.url = base + request.path;
    auto answer = net::fetch(sent, request.cap, stop);
    if (!answer) {
      // A broken-off fetch also comes back without an answer; unless it is told apart here, a
      // cancelled request would go on to the next address.
      runtime::throw_if_stopped(stop);
      BV_DEBUG("the platform did not answer here", {"error", answer.error()}, {"address", base});
      continue;
    }
    if (answer->status == 401) {
      return std::unexpected(PlatformError{Kind::kUnauthorised, "the platform refused the token"});
    }
    // An error page may echo the request, and its text goes into the log.
    if (answer->status >= 300 && answer->status != 409) {
      answer->body = util::replace_all(answer->body, *token_, "…");
    }
    if (answer->status < 500) return *std::move(answer);
    // Kept in case no later address does better: if the first answers 503 and the second not at
    // all, the caller gets the 503.
    last = {Kind::kFailed, status_text(*answer)};
  }
  return std::unexpected(last);
}

Outcome<> check_status(const net::Answer& answer) {
  if (answer.status < 200 || answer.status > 299) return failed(status_text(answer));
  return {};
}

}  // namespace belvora::cloud
