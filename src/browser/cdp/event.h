#pragma once

#include <optional>
#include <string>

#include "json/value.h"

namespace belvora::browser::cdp {

/// One DevTools event as it was received.
struct Event {
  std::string method;
  /// The session of the tab it belongs to; none for an event of the browser itself.
  std::optional<std::string> session_id;
  /// Null when the event has none.
  json::Value params;
};

}  // namespace belvora::browser::cdp
