#pragma once

#include <string_view>

namespace belvora::platform {

/// Names the calling thread for debuggers and process lists, which may show only its start.
void name_this_thread(std::string_view name);

}  // namespace belvora::platform
