#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "json/value.h"
#include "platform/handle.h"

namespace belvora::test {

struct Reply {
  /// 0 when the server closed the connection without an answer.
  int status = 0;
  /// By lower-case name.
  std::map<std::string, std::string> headers;
  std::string body;

  /// The body of a 200 answer. Any other answer ends the test.
  [[nodiscard]] json::Value json() const;
  /// The status and the `error` text, else the body: "400 theme is light or dark".
  [[nodiscard]] std::string refusal() const;
};

/// A connection to a port on loopback that sends exactly the bytes it is given.
class Connection {
 public:
  explicit Connection(std::uint16_t port);

  /// Stops quietly where the server has closed.
  void send(std::string_view bytes) const;
  /// Tells the server that nothing more will come.
  void finish_sending() const;
  /// The next answer; one to HEAD has no body.
  Reply receive(bool head_only = false);

 private:
  bool read_more();

  platform::Handle socket_;
  std::string unread_;
};

/// A whole request. Each of `headers` ends in CRLF.
std::string request_text(std::string_view method, std::string_view target,
                         std::string_view headers = "", std::string_view body = "");

}  // namespace belvora::test
