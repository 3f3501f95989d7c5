/*
 * Answers HTTP on loopback with what the script returns. The acceptor thread gives every accepted
 * connection a thread, which reads one request, stores it in `requests_`, runs the script and
 * writes the reply in the form its delivery asks for. A stop of the acceptor reaches them all
 * through one stop token: it wakes the blocked accept and closes the open connections.
 */
#include "support/http_server.h"

#include <optional>
#include <stdexcept>

#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/process.h"
#include "support/channels.h"
#include "util/numbers.h"
#include "util/text.h"

namespace belvora::test {
namespace {

constexpr std::string_view kEndOfHead = "\r\n\r\n";

// Gives nothing if the stream ends before the head or the announced body is complete, or if the
// first line is not three words.
std::optional<HttpRequest> read_request(platform::Channel& connection) {
  const std::string start = read_until(connection, kEndOfHead);
  const std::size_t head_length = start.find(kEndOfHead);
  if (head_length == std::string::npos || head_length == 0) return std::nullopt;
  const auto lines = util::split_lines(std::string_view(start).substr(0, head_length));
  const auto words = util::split_words(lines.front());
  if (words.size() != 3) return std::nullopt;

  // What was read past the head is the start of the body. If the head is 35 bytes long, the body
  // begins at byte 39, after the 4 bytes of the marker.
  HttpRequest request{.method = std::string(words[0]),
                      .target = std::string(words[1]),
                      .body = start.substr(head_length + kEndOfHead.size())};
  std::size_t length = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::size_t colon = lines[i].find(':');
    const std::string name = util::ascii_lower(lines[i].substr(0, colon));
    const std::string& value = request.headers[name] = util::trim(lines[i].substr(colon + 1));
    if (name == "content-length") length = util::parse_number<std::size_t>(value).value_or(0);
  }
  while (request.body.size() < length) {
    const std::string piece = connection.read().value_or("");
    if (piece.empty()) return std::nullopt;
    request.body += piece;
  }
  return request;
}

std::string bytes_of(const HttpReply& reply) {
  using enum HttpReply::Delivery;
  if (reply.delivery == kSilence || reply.delivery == kDrop) return "";
  // The full size is announced even for half a body, so the client can tell that bytes are
  // missing.
  std::string head = fmt::format(
      "HTTP/1.1 {} Scripted\r\nContent-Type: {}\r\nContent-Length: {}\r\nConnection: close",
      reply.status, reply.content_type, reply.body.size());
  for (const std::string& header : reply.headers) head += "\r\n" + header;
  // Rounds down: of 7 bytes, `kStall` and `kCut` send 3.
  const std::size_t sent = reply.body.size() / (reply.delivery == kWhole ? 1 : 2);
  return head.append(kEndOfHead).append(reply.body, 0, sent);
}

}  // namespace

HttpServer::HttpServer(Script script)
    : script_(std::move(script)), listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // The port stays 0, so the system picks a free one, which `getsockname` writes back into
  // `address`.
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* const generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t length = sizeof address;
  if (bind(listener_.native(), generic, length) != 0 ||
      listen(listener_.native(), SOMAXCONN) != 0 ||
      getsockname(listener_.native(), generic, &length) != 0) {
    throw std::runtime_error("the test server cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  acceptor_ = std::jthread([this](const std::stop_token& stop) { accept_all(stop); });
}

std::string HttpServer::url(std::string_view target) const {
  return fmt::format("http://127.0.0.1:{}{}", port_, target);
}

void HttpServer::accept_all(const std::stop_token& stop) {
  // `accept4` blocks without looking at the token; shutting the listener down makes it return.
  const std::stop_callback wake(stop, [this] { shutdown(listener_.native(), SHUT_RDWR); });
  // Leaving the function joins these threads.
  std::vector<std::jthread> connections;
  while (!stop.stop_requested()) {
    platform::Handle socket(accept4(listener_.native(), nullptr, nullptr, SOCK_CLOEXEC));
    if (socket) connections.emplace_back(&HttpServer::serve, this, std::move(socket), stop);
  }
}

void HttpServer::serve(platform::Handle socket, const std::stop_token& stop) {
  using enum HttpReply::Delivery;
  platform::Channel connection(std::move(socket));
  // Declared after `connection`, so it is unregistered before the connection goes.
  const std::stop_callback wake(stop, [&] { connection.close(); });
  const auto request = read_request(connection);
  if (!request) return;
  // Stored before the script runs, so a client that has its reply finds its request in `requests`.
  requests_.with([&](auto& all) { all.push_back(*request); });

  const HttpReply reply = script_(*request);
  const bool sent = connection.write(bytes_of(reply)).has_value();
  // Holds the connection open until the client or a stop closes it. The other deliveries end at
  // once.
  if (sent && (reply.delivery == kSilence || reply.delivery == kStall)) {
    while (!connection.read().value_or("").empty()) continue;
  }
}

}  // namespace belvora::test
