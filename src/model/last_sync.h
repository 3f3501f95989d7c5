#pragma once

#include <cstdint>
#include <optional>

#include "json/fields.h"

namespace belvora::model {

/// The last sync, by hand or on the timer. Times are Unix seconds.
struct LastSync {
  /// When its collection began.
  std::int64_t at = 0;
  bool ok = false;

  bool operator==(const LastSync&) const = default;

  static constexpr auto fields() {
    return json::record("LastSync", json::required("at", &LastSync::at),
                        json::required("ok", &LastSync::ok));
  }
};

/// When the timer is to sync next; none while it is switched off. A failed sync is repeated after
/// 15 minutes at the latest, and one dated in the future counts as made now.
std::optional<std::int64_t> next_due(std::uint32_t every_minutes, bool auto_sync,
                                     const std::optional<LastSync>& last, std::int64_t now);

}  // namespace belvora::model
