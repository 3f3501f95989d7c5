#include <cstdint>
#include <cstdlib>

#include "server/router.h"
#include "support/server/test_server.h"

namespace belvora {
namespace {

/// Longer than any input, so the fuzzer cannot come upon it.
const std::string kToken(8192, 't');
const std::string_view kUnfinished =
    "Das wurde nicht zu Ende gebracht; Einzelheiten stehen im Protokoll.";

void require(bool holds) {
  if (!holds) std::abort();
}

/// The first line is the method, a blank and the target; the rest is the body.
server::http::Request request_of(std::string_view input) {
  const auto line = input.substr(0, input.find('\n'));
  const auto method = line.substr(0, line.find(' '));
  return {.method = std::string(method),
          .target = std::string(line.substr(std::min(method.size() + 1, line.size()))),
          .body = std::string(input.substr(std::min(line.size() + 1, input.size())))};
}

void check(std::string_view input) {
  static test::TestServer api({.market = test::TownSize{.houses = 5, .nights = 3}});
  static const auto router = server::router(api.state, kToken);
  // No browser is started and no file is saved for the user.
  static const auto collecting = api.signals.collection_running.try_take();
  if (input.contains("/api/strategy/doc/save")) return;

  // As a request, straight into the router. One that waits is hung up on.
  const auto request = request_of(input);
  if (request.path().starts_with("/api/")) require(router->refuse(request).has_value());
  const auto response = api.runtime.block_on(
      runtime::with_timeout(std::chrono::milliseconds(500), router->answer(request)));
  if (response) {
    const auto body = response->body.bytes();
    // The answer to a request whose handler threw; other answers may echo its words.
    require(response->status != 500 || !body.contains(kUnfinished));
    if (server::http::find_header(response->headers, "Content-Type") == "application/json") {
      require(json::parse(body).has_value());
    }
  }

  // As bytes on the socket: whatever is answered, the connection ends.
  test::Connection connection(api.endpoint.port);
  connection.send(input);
  connection.finish_sending();
  while (connection.receive().status != 0) continue;
}

}  // namespace
}  // namespace belvora

// No request is let in without the token, none ends in an exception, and every JSON answer parses.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  belvora::check({reinterpret_cast<const char*>(data), size});
  return 0;
}
