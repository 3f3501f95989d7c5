#pragma once

#include <memory>
#include <string>

#include "server/http/listener.h"
#include "server/state.h"

namespace belvora::server {

/// The route table with its fallback, behind the token filter. Paths are matched as they arrive.
/// A request is refused for its token, then its path, then its method, then its body.
std::shared_ptr<const http::Service> router(const ServerState& state, std::string token);

}  // namespace belvora::server
