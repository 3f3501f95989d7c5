#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/date.h"

namespace belvora {

/// A moment in whole seconds. JSON and the database write it as YYYY-MM-DDTHH:MM:SSZ.
using UtcTime = std::chrono::sys_seconds;

namespace util {

/// A moment as calendar and clock show it somewhere.
struct CivilTime {
  Date date;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

CivilTime in_utc(UtcTime time);
/// Central European time by the EU's summer-time rule, whatever the computer's own zone is.
CivilTime in_vienna(UtcTime time);

/// YYYY-MM-DDTHH:MM:SSZ; the start of 1970 for a moment outside the years 0 to 9999.
std::string rfc3339(UtcTime time);
std::string rfc3339_from_unix(std::int64_t seconds);
/// Accepts any offset, and drops a fraction of a second.
std::optional<UtcTime> parse_rfc3339(std::string_view text);

/// The whole minutes from `then` to `now`, toward zero; negative for a future moment.
std::int64_t age_minutes(UtcTime then, UtcTime now);
/// None when `then` is no RFC 3339 text.
std::optional<std::int64_t> age_minutes(std::string_view then, UtcTime now);

/// The source of "now" and "today". Any thread may read it.
class Clock {
 public:
  virtual ~Clock() = default;

  [[nodiscard]] virtual std::chrono::system_clock::time_point now_precise() const = 0;

  [[nodiscard]] UtcTime now() const;
  [[nodiscard]] CivilTime now_vienna() const { return in_vienna(now()); }
  [[nodiscard]] Date today() const { return now_vienna().date; }
  [[nodiscard]] std::string now_rfc3339() const { return rfc3339(now()); }
  [[nodiscard]] std::int64_t now_unix() const { return now().time_since_epoch().count(); }
  /// 0 before 1970.
  [[nodiscard]] std::int64_t now_unix_ms() const;
};

class SystemClock final : public Clock {
 public:
  [[nodiscard]] std::chrono::system_clock::time_point now_precise() const override;
};

}  // namespace util
}  // namespace belvora
