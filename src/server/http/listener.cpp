#include "server/http/listener.h"

#include <chrono>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include "logging/log.h"
#include "runtime/runtime.h"

namespace belvora::server::http {
namespace {

namespace asio = boost::asio;
namespace wire = boost::beast::http;
using asio::ip::tcp;
using boost::system::error_code;
using namespace std::chrono_literals;

constexpr std::uint32_t kHeadLimit = 30 * 1024;
constexpr std::size_t kReadSize = std::size_t{16} * 1024;
/// Bounds what is read ahead of the parser: an endless chunk header, or pipelined requests. It is
/// below the 64 KiB of a trailer at which Beast throws.
constexpr std::size_t kBufferLimit = std::size_t{2} * kHeadLimit;
/// How long a connection may take to bring the head of its next request.
constexpr auto kIdleLimit = 5min;
constexpr auto kLingerLimit = 5s;
constexpr auto kAcceptPause = 100ms;

auto into(error_code& error) {
  return asio::redirect_error(asio::use_awaitable, error);
}

class Connection {
 public:
  Connection(tcp::socket socket, std::shared_ptr<const Service> service)
      : socket_(std::move(socket)), service_(std::move(service)) {}

  Task<> serve() {
    error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    for (bool open = true; open;) open = co_await exchange();
    socket_.shutdown(tcp::socket::shutdown_send, ignored);
    co_await runtime::with_timeout(kLingerLimit, drain());
  }

 private:
  using Parser = wire::request_parser<wire::string_body>;

  /// One request and its answer. True when another may follow.
  Task<bool> exchange() {
    Parser parser;
    parser.header_limit(kHeadLimit);
    // The limit comes into force after the head, so that a refusal goes before "too long".
    parser.body_limit(std::numeric_limits<std::uint64_t>::max());
    const auto error = co_await runtime::with_timeout(kIdleLimit, read_head(parser));
    if (!error || !parser.got_some()) co_return false;
    if (*error) {
      const unsigned status = *error == wire::error::header_limit ? 431 : 400;
      co_return co_await write({.status = status}, /*head_only=*/false, /*keep_alive=*/false);
    }

    Request request = head_of(parser);
    const bool head_only = request.method == "HEAD";
    auto response = service_->refuse(request);
    if (!response) {
      request.body_fault = co_await read_body(parser);
      request.body = std::move(parser.get().body());
      auto answer = service_->answer(std::move(request));
      response = parser.is_done() ? co_await runtime::until(hung_up(), std::move(answer))
                                  : co_await std::move(answer);
    }
    if (!response) co_return false;
    co_return co_await write(*std::move(response), head_only,
                             parser.is_done() && parser.get().version() == 11 &&
                                 parser.keep_alive() && !client_finished_);
  }

  Task<error_code> read_head(Parser& parser) {
    error_code error;
    co_await wire::async_read_header(socket_, buffer_, parser, into(error));
    co_return error;
  }

  static Request head_of(const Parser& parser) {
    const auto& head = parser.get();
    Request request{.method = head.method_string(), .target = head.target()};
    for (const auto& field : head) request.headers.emplace_back(field.name_string(), field.value());
    return request;
  }

  Task<std::optional<BodyFault>> read_body(Parser& parser) {
    if (parser.is_done()) co_return std::nullopt;
    const BodyFault too_long{.too_long = true, .reason = "length limit exceeded"};
    if (parser.content_length().value_or(0) > kBodyLimit) co_return too_long;
    parser.body_limit(kBodyLimit);

    error_code error;
    if (boost::beast::iequals(parser.get()[wire::field::expect], "100-continue")) {
      constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      co_await asio::async_write(socket_, asio::buffer(kContinue), into(error));
    }
    // Beast reads only as much at a time as the buffer has room for.
    buffer_.reserve(kReadSize);
    if (!error) co_await wire::async_read(socket_, buffer_, parser, into(error));
    if (!error) co_return std::nullopt;
    co_return error == wire::error::body_limit ? too_long : BodyFault{.reason = error.message()};
  }

  /// Ends when the client is gone. What it sends meanwhile is kept for the next exchange.
  Task<> hung_up() {
    error_code error;
    while (!error && buffer_.size() + kReadSize <= kBufferLimit) {
      buffer_.commit(co_await socket_.async_read_some(buffer_.prepare(kReadSize), into(error)));
    }
    // A socket that has given its end of input once is not read again: a second read would wait
    // for an event that never comes, and hold the connection until the idle limit.
    client_finished_ = client_finished_ || (error && error != asio::error::operation_aborted);
  }

  /// True when the connection stays open.
  Task<bool> write(Response response, bool head_only, bool keep_alive) {
    wire::response<wire::span_body<const char>> message;
    message.result(response.status);
    for (const auto& [name, value] : response.headers) message.insert(name, value);
    message.keep_alive(keep_alive);
    const auto bytes = response.body.bytes();
    if (message.result() != wire::status::not_modified) message.content_length(bytes.size());
    if (!head_only) message.body() = {bytes.data(), bytes.size()};

    error_code error;
    co_await wire::async_write(socket_, message, into(error));
    co_return keep_alive && !error;
  }

  /// Closing with unread input resets the connection, which would cost the client its answer.
  Task<> drain() {
    buffer_.clear();
    for (error_code error; !error;) {
      co_await socket_.async_read_some(buffer_.prepare(kReadSize), into(error));
    }
  }

  tcp::socket socket_;
  boost::beast::flat_buffer buffer_{kBufferLimit};
  /// The client has sent all it will: the answer in hand is the last.
  bool client_finished_ = false;
  std::shared_ptr<const Service> service_;
};

Task<> serve_connection(Connection connection) {
  co_await connection.serve();
}

Task<> serve_task(runtime::Runtime& runtime, tcp::acceptor acceptor,
                  std::shared_ptr<const Service> service) {
  while (true) {
    error_code error;
    auto socket = co_await acceptor.async_accept(into(error));
    if (!error) {
      runtime.spawn("api-connection", serve_connection({std::move(socket), service}));
    } else if (error == asio::error::bad_descriptor || error == asio::error::invalid_argument) {
      BV_ERROR("local API server stopped", {"error", Error(error.message())});
      co_return;
    } else {
      // Out of descriptors or memory: that passes as connections end.
      co_await runtime::sleep_for(kAcceptPause);
    }
  }
}

}  // namespace

Task<Result<std::uint16_t>> listen(std::shared_ptr<const Service> service) {
  tcp::acceptor acceptor(co_await asio::this_coro::executor);
  error_code error;
  acceptor.open(tcp::v4(), error);
  if (!error) acceptor.bind({asio::ip::address_v4::loopback(), 0}, error);
  if (!error) acceptor.listen(tcp::acceptor::max_listen_connections, error);
  if (error) {
    co_return fail(Error(error.message()).context("binding the local API socket on 127.0.0.1:0"));
  }
  const auto port = acceptor.local_endpoint(error).port();
  if (error) co_return fail(Error(error.message()).context("reading back the local API port"));

  runtime::Runtime& runtime = *co_await runtime::Runtime::current();
  runtime.spawn("api-server", serve_task(runtime, std::move(acceptor), std::move(service)));
  co_return port;
}

}  // namespace belvora::server::http
