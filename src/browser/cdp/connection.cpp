/*
 * Sends DevTools commands and matches each with its reply. A command takes an id from the shared
 * state, goes out through the transport, and then waits until the state hands over the frame with
 * that id, the time runs out or the connection closes. Each of these failures gets an error text
 * that names the command.
 */
#include "browser/cdp/connection.h"

#include "browser/cdp/connection_state.h"
#include "json/value.h"

namespace belvora::browser::cdp {

Connection::Connection(std::shared_ptr<ConnectionState> state, std::unique_ptr<Transport> transport)
    : state_(std::move(state)), transport_(std::move(transport)) {}

Task<Result<json::Value>> Connection::send(std::optional<std::string> session_id,
                                           std::string method, json::Value params,
                                           runtime::Duration timeout) {
  // The place is taken before the command goes out, as a quick reply would otherwise find nobody
  // waiting. Leaving this coroutine by any path destroys `pending` and so gives the place up.
  const auto pending = state_->expect_reply();
  if (!pending) co_return fail("devtools connection is closed (command {})", method);

  json::Value command{{"id", pending->id()}, {"method", method}, {"params", std::move(params)}};
  if (session_id) command["sessionId"] = *std::move(session_id);
  // Writing and waiting each get the full time: with 20 s, a command may take almost 40 s to fail.
  BV_CO_TRY(co_await transport_->deliver(json::to_text(command), method, timeout));

  // Two layers of optional come back: the outer one is empty after a time-out, the inner one when
  // the connection closed.
  auto waited = co_await runtime::with_timeout(timeout, pending->reply());
  if (!waited) {
    co_return fail("devtools command {} timed out after {}", method, timeout_text(timeout));
  }
  if (!*waited) co_return fail("devtools connection dropped while awaiting {}", method);
  json::Value& reply = **waited;
  if (reply.contains("error")) {
    co_return fail("devtools command {} failed: {}", method, describe_error(reply["error"]));
  }
  co_return std::move(reply["result"]);
}

EventBroadcast::Receiver Connection::events() {
  return state_->events();
}

void Connection::mark_closed() {
  state_->mark_closed();
}

bool Connection::is_closed() const {
  return state_->is_closed();
}

std::string describe_error(const json::Value& error) {
  const auto message =
      json::member_as<std::string>(error, "message").value_or("unspecified devtools error");
  const auto code = json::member_as<std::int64_t>(error, "code").value_or(0);
  const auto data = json::member_as<std::string>(error, "data");
  return data ? fmt::format("{} ({}) [code {}]", message, *data, code)
              : fmt::format("{} [code {}]", message, code);
}

std::string timeout_text(runtime::Duration timeout) {
  using namespace std::chrono_literals;
  // Dividing by a fractional unit keeps the decimals, so 1500 ms reads "1.5s". The largest unit
  // that fits at least once is used, and zero ends up as "0ns".
  const auto in = [&](std::chrono::duration<double, std::nano> unit) { return timeout / unit; };
  if (timeout >= 1s) return fmt::format("{}s", in(1s));
  if (timeout >= 1ms) return fmt::format("{}ms", in(1ms));
  if (timeout >= 1us) return fmt::format("{}µs", in(1us));
  return fmt::format("{}ns", in(1ns));
}

}  // namespace belvora::browser::cdp
