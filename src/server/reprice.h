#pragma once

#include <string_view>

#include "server/state.h"

namespace belvora::server {

/// Prices the stored market again with the settings now in effect, then bumps the change revision
/// and recomputes the status. Returns at once, on any thread. `reason` is a literal for the log.
void reprice_in_background(const ServerState& state, std::string_view reason);

}  // namespace belvora::server
