/*
 * Makes the token of the local API and decides for each request whether it may go on. Page files
 * pass by their path alone, and other requests must offer the token in the query or in a header.
 */
#include "server/token.h"

#include <algorithm>

#include "logging/log.h"
#include "platform/system.h"
#include "server/query.h"
#include "util/crypto.h"

namespace belvora::server {
namespace {

/// Without characters that look alike.
constexpr std::string_view kAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
constexpr std::size_t kTokenLength = 32;
// Applies to BV_TOKEN after trimming: with 7 bytes it is passed over and a random token is made.
constexpr std::size_t kShortestToken = 8;

constexpr auto kOpenExtensions =
    util::words(".css", ".js", ".map", ".svg", ".png", ".ico", ".woff", ".woff2");

// Both conditions must hold: "/app.js" is open, while "/api/app.js" and "/" need the token.
bool is_open(std::string_view path) {
  return !path.starts_with("/api/") &&
         std::ranges::any_of(kOpenExtensions, [&](auto ending) { return path.ends_with(ending); });
}

std::optional<std::string> candidate(const http::Request& request) {
  const Query query = parse_query(request.query());
  // A `t` that is there but empty is still taken, and the header is then not looked at.
  if (const auto found = query.find("t"); found != query.end()) return found->second;
  return std::optional<std::string>(http::find_ascii_header(request.headers, "x-bv-token"));
}

}  // namespace

std::string make_token() {
  const std::string fixed(
      util::trim(util::lossy_utf8(platform::environment("BV_TOKEN").value_or(""))));
  if (fixed.size() >= kShortestToken) {
    BV_WARN("using the API token from BV_TOKEN; intended for development only");
    return fixed;
  }
  std::string token(kTokenLength, '\0');
  std::ranges::generate(token, [] { return kAlphabet[util::random_below(kAlphabet.size())]; });
  return token;
}

bool token_filter(const http::Request& request, std::string_view token) {
  if (is_open(request.path())) return true;
  const auto offered = candidate(request);
  if (offered && util::same_secret(*offered, token)) return true;
  // Logs the path without the query, since the query may carry a token.
  BV_DEBUG("rejected an unauthenticated local API request", {"path", request.path()});
  return false;
}

}  // namespace belvora::server
