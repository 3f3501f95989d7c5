#pragma once

#include <string_view>

#include "server/state.h"

namespace belvora::server {

/// Prices the stored market again with the settings in effect, then bumps the change revision and
/// recomputes the status, also after a failure, which is logged with `reason`. Blocks.
void reprice(const ServerState& state, std::string_view reason);

/// The same on the blocking pool. Returns at once, on any thread. `reason` is a literal.
void reprice_in_background(const ServerState& state, std::string_view reason);

}  // namespace belvora::server
