#pragma once

#include <functional>
#include <map>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/handle.h"
#include "util/locked.h"

namespace belvora::test {

struct HttpRequest {
  std::string method;
  /// Path and query.
  std::string target;
  /// By lower-case name.
  std::map<std::string, std::string> headers;
  std::string body;
};

struct HttpReply {
  enum class Delivery {
    kWhole,
    kSilence,  ///< Nothing, on a connection that stays open.
    kDrop,     ///< Nothing, and the connection is closed.
    kStall,    ///< Half of the announced body, then silence.
    kCut,      ///< Half of the announced body, and the connection is closed.
  };

  int status = 200;
  std::string body;
  std::string content_type = "text/html; charset=utf-8";
  /// Each "Name: value".
  std::vector<std::string> headers;
  Delivery delivery = Delivery::kWhole;
};

/// An HTTP server on loopback that answers as `script` says. Each connection has a thread of its
/// own, so `script` may block, and may run several times at once.
class HttpServer {
 public:
  using Script = std::function<HttpReply(const HttpRequest&)>;

  explicit HttpServer(Script script);

  /// "http://127.0.0.1:port" followed by `target`.
  [[nodiscard]] std::string url(std::string_view target = "") const;
  /// All that have arrived, in order.
  [[nodiscard]] std::vector<HttpRequest> requests() const { return requests_.get(); }

 private:
  void accept_all(const std::stop_token& stop);
  void serve(platform::Handle socket, const std::stop_token& stop);

  Script script_;
  util::Locked<std::vector<HttpRequest>> requests_;
  platform::Handle listener_;
  int port_ = 0;
  std::jthread acceptor_;
};

}  // namespace belvora::test
