/*
 * A blocking HTTP client on one loopback connection. `send` writes bytes exactly as given, so a
 * test can send partial or malformed requests. `receive` cuts one reply out of the `unread_`
 * buffer and leaves what follows it for the next call, which lets several replies share a
 * connection.
 */
#include "support/server/connection.h"

#include <array>
#include <stdexcept>

#include <netinet/in.h>
#include <sys/socket.h>

#include "util/text.h"

namespace belvora::test {

// Any status but 200 throws, even another success such as 204.
json::Value Reply::json() const {
  auto value = json::parse(body);
  if (status != 200 || !value) throw std::runtime_error("the server answered " + refusal());
  return *std::move(value);
}

// Prefers the "error" text of a JSON body, as in "404 no such hotel", and falls back to the raw
// body.
std::string Reply::refusal() const {
  const auto value = json::parse(body);
  const auto error = value ? json::member_as<std::string>(*value, "error") : std::nullopt;
  return fmt::format("{} {}", status, error.value_or(body));
}

Connection::Connection(std::uint16_t port)
    : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  // Limits each single wait for data to two minutes, so a silent server fails the test instead of
  // hanging it.
  const timeval patience{.tv_sec = 120};
  setsockopt(socket_.native(), SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  const sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
  if (connect(socket_.native(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    throw std::runtime_error("the server takes no connection");
  }
}

void Connection::send(std::string_view bytes) const {
  while (!bytes.empty()) {
    // Without MSG_NOSIGNAL, writing to a connection that the server has closed would end the test
    // process with SIGPIPE.
    const auto sent = ::send(socket_.native(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno != EINTR) return;
    if (sent > 0) bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
}

// Closes only the sending side: the server sees the end of the input, and its reply can still be
// read.
void Connection::finish_sending() const {
  shutdown(socket_.native(), SHUT_WR);
}

// False means that the connection has ended. True after an interrupted call brings no new bytes,
// so callers check the buffer again in a loop.
bool Connection::read_more() {
  std::array<char, 65536> piece{};
  const auto got = recv(socket_.native(), piece.data(), piece.size(), 0);
  // This is how an expired receive timeout shows itself.
  if (got < 0 && errno == EAGAIN) throw std::runtime_error("the server does not answer");
  if (got <= 0) return got < 0 && errno == EINTR;
  unread_.append(piece.data(), static_cast<std::size_t>(got));
  return true;
}

// Gives an empty reply when the connection ends before the head or the body is complete.
Reply Connection::receive(bool head_only) {
  constexpr std::string_view kHeadEnd = "\r\n\r\n";
  while (!unread_.contains(kHeadEnd)) {
    if (!read_more()) return {};
  }
  const std::string head = unread_.substr(0, unread_.find(kHeadEnd));
  unread_.erase(0, head.size() + kHeadEnd.size());

  // From "HTTP/1.1 200 OK" this takes " 200 OK"; `stoi` skips the space and stops after the
  // digits.
  Reply reply{.status = std::stoi(head.substr(head.find(' ')))};
  for (const auto line : util::split_lines(head)) {
    if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      reply.headers[util::ascii_lower(line.substr(0, colon))] = util::trim(line.substr(colon + 1));
    }
  }
  // The reply to a HEAD request may state a length without sending a body, and waiting for those
  // bytes would stall.
  const bool has_body = !head_only && reply.headers.contains("content-length");
  const std::size_t length = has_body ? std::stoul(reply.headers["content-length"]) : 0;
  while (unread_.size() < length) {
    if (!read_more()) return {};
  }
  reply.body = unread_.substr(0, length);
  unread_.erase(0, length);
  return reply;
}

// `headers` holds whole lines, each with its own "\r\n", because Content-Length follows directly.
std::string request_text(std::string_view method, std::string_view target, std::string_view headers,
                         std::string_view body) {
  return fmt::format("{} {} HTTP/1.1\r\nHost: 127.0.0.1\r\n{}Content-Length: {}\r\n\r\n{}", method,
                     target, headers, body.size(), body);
}

}  // namespace belvora::test
