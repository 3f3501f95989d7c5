#pragma once

#include "server/state.h"

namespace belvora::server {

/// Starts the tasks that follow the settings from now on: every change prices again, another town
/// forgets the last one's market, and another region refreshes the calendar.
void watch_settings(const ServerState& state);

}  // namespace belvora::server
