/*
 * Converts between moments in UTC, calendar time and RFC 3339 text, and supplies the current time.
 * Both civil conversions go through at_offset, and formatting builds on in_utc. Parsing goes the
 * other way: it checks the shape of the text, reads date, clock and offset separately, and adds
 * them up to a UTC moment. Text that doesn't fit gives an empty optional, not an exception.
 */
#include "util/clock.h"

#include <algorithm>

#include "util/numbers.h"
#include "util/text.h"

namespace belvora::util {
namespace {

namespace chrono = std::chrono;
using namespace std::chrono_literals;

UtcTime midnight_of(Date date) {
  return chrono::sys_days(chrono::days(date.unix_days()));
}

CivilTime at_offset(UtcTime time, chrono::hours offset) {
  // floor, not truncation, so moments before 1970 fall on the right day: one second before the
  // epoch is 23:59:59 on day -1.
  const auto day = chrono::floor<chrono::days>(time + offset);
  const chrono::hh_mm_ss clock(time + offset - day);
  return {.date = Date::from_unix_days(day.time_since_epoch().count()),
          .hour = static_cast<int>(clock.hours().count()),
          .minute = static_cast<int>(clock.minutes().count()),
          .second = static_cast<int>(clock.seconds().count())};
}

/// The HH:MM that `text` is, as a span.
std::optional<chrono::minutes> parse_hour_and_minute(std::string_view text) {
  // The shape must be checked first, since both numbers below are dereferenced without a test.
  if (!has_shape(text, "00:00")) return std::nullopt;
  const chrono::hours hour(*parse_number<int>(text.substr(0, 2)));
  const chrono::minutes minute(*parse_number<int>(text.substr(3)));
  return hour < 24h && minute < 60min ? std::optional(hour + minute) : std::nullopt;
}

std::optional<chrono::minutes> parse_offset(std::string_view text) {
  if (text == "Z" || text == "z") return 0min;
  if (!text.starts_with('+') && !text.starts_with('-')) return std::nullopt;
  const auto span = parse_hour_and_minute(text.substr(1));
  // The sign applies to hours and minutes together: "-05:30" is -330 minutes.
  return span && text.starts_with('-') ? -*span : span;
}

}  // namespace

CivilTime in_utc(UtcTime time) {
  return at_offset(time, 0h);
}

CivilTime in_vienna(UtcTime time) {
  // The UTC year may differ from Vienna's around New Year, but it is winter time on both sides.
  const int year = in_utc(time).date.year();
  const auto begins = last_sunday(year, 3);
  const auto ends = last_sunday(year, 10);
  // Both changes happen at 01:00 UTC. On 31 March 2024, 00:59:59 UTC is 01:59:59 in Vienna and
  // 01:00:00 UTC is 03:00:00.
  const bool summer =
      begins && ends && midnight_of(*begins) + 1h <= time && time < midnight_of(*ends) + 1h;
  return at_offset(time, summer ? 2h : 1h);
}

std::string rfc3339(UtcTime time) {
  constexpr UtcTime kFirst = chrono::sys_days(chrono::year(0) / 1 / 1);
  constexpr UtcTime kEnd = chrono::sys_days(chrono::year(10000) / 1 / 1);
  // Other years don't fit into four digits, so such a moment is replaced by the epoch.
  const CivilTime utc = in_utc(kFirst <= time && time < kEnd ? time : UtcTime());
  return fmt::format("{}T{:02}:{:02}:{:02}Z", utc.date, utc.hour, utc.minute, utc.second);
}

std::string rfc3339_from_unix(std::int64_t seconds) {
  return rfc3339(UtcTime(chrono::seconds(seconds)));
}

std::optional<UtcTime> parse_rfc3339(std::string_view text) {
  // The shortest valid text, such as "2024-01-01T00:00:00Z", has 20 characters. This check makes
  // the fixed positions below valid and ensures digits for the seconds.
  if (text.size() < 20 || !std::string_view("Tt ").contains(text[10]) ||
      !has_shape(text.substr(16, 3), ":00")) {
    return std::nullopt;
  }
  std::string_view zone = text.substr(19);
  // Needs a digit after the dot. For ".25+02:00" the search starts behind the dot and leaves
  // "+02:00"; a lone dot stays and is refused by parse_offset.
  if (has_shape(zone.substr(0, 2), ".0")) {
    zone.remove_prefix(std::min(zone.find_first_not_of("0123456789", 1), zone.size()));
  }
  const auto date = parse_date(text.substr(0, 10));
  const auto clock = parse_hour_and_minute(text.substr(11, 5));
  const chrono::seconds second(*parse_number<int>(text.substr(17, 2)));
  const auto offset = parse_offset(zone);
  // A second of 60 is let through for leap seconds; it becomes second 0 of the next minute.
  if (!date || !clock || second > 60s || !offset) return std::nullopt;
  // Subtracted, because the offset says how far local time is ahead: 12:00+02:00 is 10:00 UTC.
  return midnight_of(*date) + *clock + second - *offset;
}

std::int64_t age_minutes(UtcTime then, UtcTime now) {
  // Integer division drops the remainder: 119 seconds are 1 minute, and -59 are 0.
  return saturating_sub(now.time_since_epoch().count(), then.time_since_epoch().count()) / 60;
}

std::optional<std::int64_t> age_minutes(std::string_view then, UtcTime now) {
  const auto time = parse_rfc3339(then);
  return time ? std::optional(age_minutes(*time, now)) : std::nullopt;
}

UtcTime Clock::now() const {
  return chrono::floor<chrono::seconds>(now_precise());
}

std::int64_t Clock::now_unix_ms() const {
  // Clamped, so that a clock set before 1970 gives no negative value.
  return std::max(chrono::floor<chrono::milliseconds>(now_precise().time_since_epoch()), 0ms)
      .count();
}

chrono::system_clock::time_point SystemClock::now_precise() const {
  return chrono::system_clock::now();
}

}  // namespace belvora::util
