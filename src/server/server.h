#pragma once

#include <cstdint>
#include <string>

#include "runtime/task.h"
#include "server/state.h"
#include "util/result.h"

/// The local API (docs/api.md), and the interface that uses it.
namespace belvora::server {

/// Where the program's windows find the server.
struct Endpoint {
  /// A secret: it is never logged.
  std::string token;
  /// On 127.0.0.1.
  std::uint16_t port = 0;
};

/// Makes the API token, starts the tasks that watch the settings, and serves until the runtime
/// shuts down. Called once, on `state.runtime`.
Task<Result<Endpoint>> start(ServerState state);

}  // namespace belvora::server
