/*
 * Takes a request from the connection to its handler and turns the outcome into a response. The
 * connection calls `refuse` with the head alone, and calls `answer` after reading the body if the
 * token passed. `answer` searches the route table, and `call` checks the body, decodes the request
 * and awaits the handler. Errors on the way become responses too.
 */
#include "server/router.h"

#include "server/assets.h"
#include "server/routes.h"
#include "server/token.h"
#include "server/wrappers.h"

namespace belvora::server {
namespace {

/// The raw `{id}` when `path` fits `pattern`; empty for a pattern without one.
std::optional<std::string_view> match(std::string_view pattern, std::string_view path) {
  // With the pattern "/a/{id}", "/a/7" gives "7", while "/a/" and "/a/7/8" do not fit. The path is
  // still encoded here, so "/a/7%2F8" fits as one segment and is decoded to "7/8" later.
  constexpr std::string_view kId = "{id}";
  if (!pattern.ends_with(kId)) return pattern == path ? std::optional("") : std::nullopt;
  pattern.remove_suffix(kId.size());
  if (!path.starts_with(pattern)) return std::nullopt;
  const auto id = path.substr(pattern.size());
  if (id.empty() || id.contains('/')) return std::nullopt;
  return id;
}

http::Response plain_text(unsigned status, std::string text) {
  return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, http::Body(std::move(text))};
}

/// A request that was cut short is refused also where its body does not matter.
std::optional<http::Response> refuse_body(const http::Request& request, Takes takes) {
  if (const auto& fault = request.body_fault) {
    // A route that ignores the body can still answer when it was too long.
    if (fault->too_long && takes == Takes::kNothing) return std::nullopt;
    return plain_text(fault->too_long ? 413 : 400,
                      "Failed to buffer the request body: " + fault->reason);
  }
  if (takes == Takes::kText && !util::is_utf8(request.body)) {
    return plain_text(400, "Request body didn't contain valid UTF-8: invalid utf-8 sequence");
  }
  return std::nullopt;
}

http::Response response_of(Answer answer) {
  return answer ? *std::move(answer) : error_response(answer.error());
}

class Router final : public http::Service {
 public:
  Router(const ServerState& state, std::string token) : state_(state), token_(std::move(token)) {}

  [[nodiscard]] std::optional<http::Response> refuse(const http::Request& head) const override {
    if (token_filter(head, token_)) return std::nullopt;
    return error_response({401, "missing or invalid API token"});
  }

  Task<http::Response> answer(http::Request request) const override {
    const std::string method = request.method == "HEAD" ? "GET" : request.method;
    // `path`, and each `id` matched from it, are views into `request.target`. `call` moves the
    // headers and the body out of the request but leaves the target alone.
    const auto path = request.path();
    std::vector<std::string_view> allowed;
    for (const auto& route : routes_.all()) {
      const auto id = match(route.path, path);
      if (!id) continue;
      if (route.method == method) co_return co_await call(route, request, *id);
      // The path fits but the method does not. The search goes on, since a later route may have
      // the same path with the right method; otherwise the collected methods form the Allow
      // header, such as "GET,HEAD,POST".
      allowed.push_back(route.method == "GET" ? "GET,HEAD" : route.method);
    }
    if (allowed.empty()) co_return response_of(fallback(path, request.headers));
    co_return http::Response{.status = 405, .headers = {{"Allow", util::join(allowed, ",")}}};
  }

 private:
  Task<http::Response> call(const Routes::Route& route, http::Request& received,
                            std::string_view id) const {
    if (auto refusal = refuse_body(received, route.takes)) co_return *std::move(refusal);
    // This local lives in the coroutine's frame until the handler's task is done, which lets
    // handlers hold it by reference across a `co_await`.
    const Request request{parse_query(received.query()), std::move(received.headers),
                          std::move(received.body), decode_segment(id)};
    if (!util::is_utf8(request.id)) co_return plain_text(400, "Invalid URL: Invalid UTF-8 in `id`");
    // The result has two layers: the outer one fails when the handler's task throws, the inner one
    // is the handler's own `Answer`.
    auto answer = co_await runtime::catching(route.handler(state_, request));
    if (!answer) co_return error_response(report_failure(route.path, answer.error()));
    co_return response_of(*std::move(answer));
  }

  ServerState state_;
  std::string token_;
  Routes routes_ = route_table();
};

}  // namespace

std::shared_ptr<const http::Service> router(const ServerState& state, std::string token) {
  return std::make_shared<const Router>(state, std::move(token));
}

}  // namespace belvora::server
