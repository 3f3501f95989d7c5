/*
 * Connects to a DevTools websocket and runs it in a task of its own. connect opens the socket
 * within the timeout and then spawns serve, which reads, writes and waits for the closing side by
 * side. A command goes from SocketTransport::deliver through the outbox to write_socket, and a
 * received frame goes from read_socket to ConnectionState. Both sides share that state, and
 * marking it closed, as the end of the reader or the transport's destructor does, brings the three
 * parts to an end.
 */
#include "browser/cdp/websocket.h"

#include <atomic>
#include <limits>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/websocket/stream.hpp>

#include "browser/cdp/connection_state.h"
#include "logging/log.h"
#include "runtime/channel.h"
#include "runtime/runtime.h"
#include "runtime/watched.h"
#include "util/numbers.h"
#include "util/scope_exit.h"
#include "util/text.h"

namespace belvora::browser::cdp {
namespace {

namespace asio = boost::asio;
namespace websocket = boost::beast::websocket;

using Socket = websocket::stream<asio::ip::tcp::socket, /*deflateSupported=*/false>;

// 268435456 bytes. A larger message makes the read fail, which ends the whole connection.
constexpr std::size_t kLargestMessage = std::size_t{256} << 20;
// Errors come back as values beside the result and are not thrown.
constexpr auto kWithError = asio::as_tuple(asio::use_awaitable);

struct Address {
  std::string host;  ///< With its port.
  std::string path;
  asio::ip::tcp::endpoint endpoint;
};

// Takes only a numeric IP address with a port, so no name is ever looked up; a host name or a
// missing port gives none. An empty path becomes a slash, which the handshake needs.
std::optional<Address> parse_address(std::string_view url) {
  constexpr std::string_view kScheme = "ws://";
  if (!url.starts_with(kScheme)) return std::nullopt;
  url.remove_prefix(kScheme.size());
  const auto host = url.substr(0, url.find('/'));
  // The last colon, since an IPv6 address in brackets holds colons of its own. The brackets come
  // off below, because make_address takes the bare address.
  const auto colon = host.rfind(':');
  if (colon == host.npos) return std::nullopt;

  auto name = host.substr(0, colon);
  if (name.starts_with('[') && name.ends_with(']')) name = name.substr(1, name.size() - 2);
  boost::system::error_code error;
  const auto ip = asio::ip::make_address(name, error);
  const auto port = util::parse_number<std::uint16_t>(host.substr(colon + 1));
  if (error || !port) return std::nullopt;
  const auto path = url.substr(host.size());
  return Address{std::string(host), path.empty() ? "/" : std::string(path), {ip, *port}};
}

Task<Result<>> open(Socket& socket, const std::string& url) {
  const auto address = parse_address(url);
  if (!address) co_return fail("{} is not the address of a local websocket", url);
  auto [error] = co_await socket.next_layer().async_connect(address->endpoint, kWithError);
  // Sends small commands at once instead of holding them back to fill a packet.
  if (!error) socket.next_layer().set_option(asio::ip::tcp::no_delay(true), error);
  if (!error) {
    std::tie(error) = co_await socket.async_handshake(address->host, address->path, kWithError);
  }
  if (error) co_return fail("{}", error.message());
  co_return Result<>();
}

struct Outgoing {
  std::string frame;
  /// A command that was reported as failed must not reach the browser afterwards.
  std::atomic<bool> given_up = false;
  // Stays empty until write_socket has tried to write the frame.
  runtime::Watched<std::optional<Result<>>> written;
};

using Outbox = runtime::Channel<std::shared_ptr<Outgoing>>;

/// Only the socket's own task writes, so a command that gives up never leaves half a frame behind.
class SocketTransport final : public Transport {
 public:
  SocketTransport(std::shared_ptr<ConnectionState> state, std::shared_ptr<Outbox> outbox)
      : state_(std::move(state)), outbox_(std::move(outbox)) {}
  ~SocketTransport() override { state_->mark_closed(); }

  Task<Result<>> deliver(std::string frame, std::string_view method,
                         runtime::Duration timeout) override {
    const auto outgoing = std::make_shared<Outgoing>();
    outgoing->frame = std::move(frame);
    // Runs on every way out, so that write_socket skips a frame still in the outbox after a
    // timeout. Once the frame is written it has no effect.
    const util::ScopeExit give_up([&] { outgoing->given_up = true; });
    outbox_->try_send(outgoing);

    const auto is_written = [](const auto& outcome) { return outcome.has_value(); };
    if (!co_await runtime::with_timeout(timeout,
                                        runtime::until(state_->wait_until_closed(),
                                                       outgoing->written.wait_until(is_written)))) {
      co_return fail("timed out writing devtools command {}", method);
    }
    // Without an outcome the connection has closed, which the wait for the reply reports.
    BV_CO_TRY(outgoing->written.get().value_or(Result<>()), "writing devtools command {}", method);
    co_return Result<>();
  }

 private:
  std::shared_ptr<ConnectionState> state_;
  std::shared_ptr<Outbox> outbox_;
};

// Writes one frame at a time, as the stream allows no second write during a running one. given_up
// is checked only before the write, so a frame once begun is not broken off when its command times
// out.
Task<> write_socket(Socket& socket, Outbox& outbox) {
  while (const auto next = co_await outbox.receive()) {
    Outgoing& outgoing = **next;
    if (outgoing.given_up) continue;
    const auto [error, size] =
        co_await socket.async_write(asio::buffer(outgoing.frame), kWithError);
    outgoing.written.set(error ? fail("{}", error.message()) : Result<>());
  }
}

Task<> read_socket(Socket& socket, ConnectionState& state) {
  const util::ScopeExit close([&] { state.mark_closed(); });
  for (;;) {
    std::string text;
    auto buffer = asio::dynamic_buffer(text);
    const auto [error, size] = co_await socket.async_read(buffer, kWithError);
    if (error == websocket::error::closed) {
      BV_DEBUG("devtools socket closed by the browser");
    } else if (error && error != asio::error::eof && !state.is_closed()) {
      BV_DEBUG("devtools socket read failed", {"error", logging::Display{error.message()}});
    }
    if (error) co_return;

    // The stream itself checks that text messages are valid UTF-8, so only binary ones need the
    // check here.
    if (socket.got_text() || util::is_utf8(text)) {
      state.dispatch_frame(std::move(text));
    } else {
      BV_DEBUG("non-utf8 binary devtools frame ignored");
    }
  }
}

/// Ends the reading and the writing when the connection is closed or the task is cancelled.
Task<> close_socket_with(Socket& socket, ConnectionState& state, Outbox& outbox) {
  // Closing the outbox ends the receive in write_socket, and closing the socket makes a pending
  // read or write return with an error.
  const util::ScopeExit close([&] {
    outbox.close();
    boost::system::error_code ignored;
    socket.next_layer().close(ignored);
  });
  co_await state.wait_until_closed();
}

// Keeps the socket, the state and the outbox in its own frame, since the three parts hold plain
// references to them until all have ended.
Task<> serve(std::unique_ptr<Socket> socket, std::shared_ptr<ConnectionState> state,
             std::shared_ptr<Outbox> outbox) {
  std::vector<Task<>> parts;
  parts.push_back(read_socket(*socket, *state));
  parts.push_back(write_socket(*socket, *outbox));
  parts.push_back(close_socket_with(*socket, *state, *outbox));
  co_await runtime::all(std::move(parts));
}

}  // namespace

Task<Result<std::shared_ptr<Connection>>> connect(std::string url, runtime::Duration timeout) {
  auto socket = std::make_unique<Socket>(co_await asio::this_coro::executor);
  socket->read_message_max(kLargestMessage);
  // Sends each command as a single frame instead of splitting long ones.
  socket->auto_fragment(false);

  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const auto opened = co_await runtime::with_timeout(timeout, open(*socket, url));
  // An open that fails once the deadline has passed also counts as a timeout, so the caller is not
  // given the socket error that the expiry may have caused.
  if (!opened || (!*opened && std::chrono::steady_clock::now() >= deadline)) {
    co_return fail("timed out connecting to the devtools endpoint");
  }
  BV_CO_TRY(*opened, "connecting to the devtools endpoint");

  const auto state = std::make_shared<ConnectionState>();
  const auto outbox = std::make_shared<Outbox>(std::numeric_limits<std::size_t>::max());
  (co_await runtime::Runtime::current())
      ->spawn("devtools-socket", serve(std::move(socket), state, outbox));
  co_return std::make_shared<Connection>(state, std::make_unique<SocketTransport>(state, outbox));
}

}  // namespace belvora::browser::cdp
