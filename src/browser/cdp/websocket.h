#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "browser/cdp/connection.h"

namespace belvora::browser::cdp {

/// Opens the websocket at `url` ("ws://127.0.0.1:9222/devtools/browser/…") and starts the task that
/// serves it. The socket and the connection close together, whichever side begins.
Task<Result<std::shared_ptr<Connection>>> connect(
    std::string url, runtime::Duration timeout = std::chrono::seconds(15));

}  // namespace belvora::browser::cdp
