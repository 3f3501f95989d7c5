/*
 * Tells the collector loop whether its rules have changed and how long it may sleep. Both
 * functions work from their arguments alone, so the caller supplies the hour and the time.
 */
#include "collect/schedule.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <fmt/format.h>

#include "util/text.h"

namespace belvora::collect {

std::string rules_fingerprint(std::span<const config::HotelConfig> hotels, int hour) {
  std::vector<std::string> rules;
  for (const auto& hotel : hotels) {
    const std::string& sql = hotel.strategy.sql;
    // Inactive houses and blank rules are left out, so editing them does not change the
    // fingerprint.
    if (!hotel.active || !util::has_text(sql)) continue;
    rules.push_back(
        fmt::format("{}=rule:{:x}|{}", hotel.key(), std::hash<std::string>()(sql), hour));
  }
  return util::join(rules, ";");
}

// With rules, at 14:20:00 the next hour gives 15:00:30, a wait of 40 min 30 s; a sync due at
// 14:30:00 shortens it to 10 min 1 s.
std::chrono::milliseconds loop_wait(UtcTime now, bool has_rules, std::optional<std::int64_t> due,
                                    std::chrono::milliseconds longest) {
  using namespace std::chrono_literals;
  auto wait = longest;
  const auto wake_by = [&](UtcTime moment) {
    wait = std::min<std::chrono::milliseconds>(wait, moment - now);
  };
  // Local hours begin when those of UTC do.
  if (has_rules) wake_by(std::chrono::floor<std::chrono::hours>(now) + 1h + 30s);
  // A due time already reached is ignored, as it would make the wait negative.
  if (due && UtcTime(*due * 1s) > now) wake_by(UtcTime(*due * 1s) + 1s);
  return wait;
}

}  // namespace belvora::collect
