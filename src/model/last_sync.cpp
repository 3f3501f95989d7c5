/*
 * Works out the timer's next sync from the last one's start and outcome.
 */
#include "model/last_sync.h"

#include <algorithm>

namespace belvora::model {

std::optional<std::int64_t> next_due(std::uint32_t every_minutes, bool auto_sync,
                                     const std::optional<LastSync>& last, std::int64_t now) {
  constexpr std::int64_t kRetrySeconds = 900;
  if (!auto_sync) return std::nullopt;
  if (!last) return now;
  const std::int64_t interval = std::int64_t{every_minutes} * 60;
  // After a failure, a 60-minute interval shrinks to 900 seconds, while a 10-minute one keeps its
  // 600.
  return std::min(last->at, now) + (last->ok ? interval : std::min(interval, kRetrySeconds));
}

}  // namespace belvora::model
