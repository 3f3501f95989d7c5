#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "config/hotel.h"
#include "util/clock.h"

/// When the collector loop has something to do.
namespace belvora::collect {

/// Differs whenever the rules of `hotels` could answer differently on the same market: after an
/// edit, and at another hour. Empty when no active hotel has a rule. Good for one process only.
std::string rules_fingerprint(std::span<const config::HotelConfig> hotels, int hour);

/// How long the loop may sleep at `now`: until just after the next sync is `due` (Unix seconds)
/// and, when there are rules, until just after the next full hour; but no longer than `longest`.
std::chrono::milliseconds loop_wait(UtcTime now, bool has_rules, std::optional<std::int64_t> due,
                                    std::chrono::milliseconds longest);

}  // namespace belvora::collect
