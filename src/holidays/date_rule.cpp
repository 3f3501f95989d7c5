/*
 * Turns a yearly rule into its date in one year: a fixed day or Easter Sunday, moved on to a
 * weekday if one is set, then shifted by the offset.
 */
#include "holidays/date_rule.h"

namespace belvora::holidays {
namespace {

/// The anonymous Gregorian computus, with its customary letters.
std::optional<Date> easter_sunday(int year) {
  if (year < 1583 || year > 4099) return std::nullopt;
  const int a = year % 19, b = year / 100, c = year % 100;
  const int g = (b - (b + 8) / 25 + 1) / 3;
  const int h = (19 * a + b - b / 4 - g + 15) % 30;
  const int l = (32 + 2 * (b % 4) + 2 * (c / 4) - h - c % 4) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int n = h + l - 7 * m + 114;
  // For 2025, `n` is 143: month 143 / 31 = 4, day 143 % 31 + 1 = 20, so 20 April.
  return Date::from_ymd(year, n / 31, n % 31 + 1);
}

}  // namespace

std::optional<Date> rule_date(const DateRule& rule, int year) {
  const auto start =
      rule.from_easter ? easter_sunday(year) : Date::from_ymd(year, rule.month, rule.day);
  if (!start) return std::nullopt;
  // Wednesday 1 October 2025 moves to Sunday by (7 - 3 + 7) % 7 = 4 days; adding 7 avoids a
  // negative remainder.
  const int to_weekday = rule.weekday ? (*rule.weekday - start->iso_weekday() + 7) % 7 : 0;
  return util::date_plus_days(*start, to_weekday + rule.offset);
}

}  // namespace belvora::holidays
