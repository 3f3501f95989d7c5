#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "json/value_fwd.h"
#include "runtime/broadcast.h"
#include "runtime/task.h"
#include "util/result.h"

namespace belvora::browser::cdp {

class ConnectionState;
struct Event;

using EventBroadcast = runtime::Broadcast<std::shared_ptr<const Event>>;

/// Carries command frames to a browser. What comes back goes to the `ConnectionState`.
class Transport {
 public:
  virtual ~Transport() = default;

  /// Called by many tasks at once. `method` is only for the error text.
  virtual Task<Result<>> deliver(std::string frame, std::string_view method,
                                 runtime::Duration timeout) = 0;
};

/// A DevTools connection, shared by a browser and its tabs and used by any number of tasks at once.
/// Frames carry passwords, so none is ever logged.
class Connection {
 public:
  Connection(std::shared_ptr<ConnectionState> state, std::unique_ptr<Transport> transport);

  /// Runs one command, on a tab's session or on the browser itself, and gives its `result`.
  /// `timeout` limits the writing and, afresh, the wait for the reply. Nothing is retried.
  Task<Result<json::Value>> send(std::optional<std::string> session_id, std::string method,
                                 json::Value params, runtime::Duration timeout);

  /// Every event from now on (cdp/event.h). The stream ends once the connection is closed and
  /// what it still held has been received.
  [[nodiscard]] EventBroadcast::Receiver events();

  /// For good: waiting commands fail, and later ones fail at once.
  void mark_closed();
  [[nodiscard]] bool is_closed() const;

 private:
  std::shared_ptr<ConnectionState> state_;
  std::unique_ptr<Transport> transport_;
};

/// The text for the `error` member of a reply: "message (data) [code -32000]".
std::string describe_error(const json::Value& error);

/// A time-out as error texts name it: "20s", "12.5s", "500ms".
std::string timeout_text(runtime::Duration timeout);

}  // namespace belvora::browser::cdp
