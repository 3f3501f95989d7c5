#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/task.h"
#include "server/http/message.h"
#include "util/result.h"

namespace belvora::server::http {

/// What answers requests, for many connections at once.
class Service {
 public:
  virtual ~Service() = default;

  /// Sees the request before its body is read. An answer ends it there.
  [[nodiscard]] virtual std::optional<Response> refuse(const Request& head) const = 0;

  /// Cancelled when the client hangs up. The body of an answer to HEAD is not sent.
  virtual Task<Response> answer(Request request) const = 0;
};

/// Serves HTTP/1.1 on 127.0.0.1, a task for each connection, until the caller's runtime shuts down.
/// Gives the port, which the system chooses.
Task<Result<std::uint16_t>> listen(std::shared_ptr<const Service> service);

}  // namespace belvora::server::http
