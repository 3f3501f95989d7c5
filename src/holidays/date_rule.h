#pragma once

#include <optional>

#include "util/date.h"

namespace belvora::holidays {

enum Month {
  kJanuary = 1,
  kFebruary,
  kMarch,
  kApril,
  kMay,
  kJune,
  kJuly,
  kAugust,
  kSeptember,
  kOctober,
  kNovember,
  kDecember
};
enum Weekday { kMonday = 1, kTuesday, kWednesday, kThursday, kFriday, kSaturday, kSunday };

/// A day that returns every year: `fixed(1, kMay)`, `kEaster + 39`, `nth(2, kSunday, kApril) - 1`.
struct DateRule {
  bool from_easter = false;
  int month = 0;
  int day = 0;
  /// Moves on to the first such weekday that is not before the day.
  std::optional<Weekday> weekday;
  int offset = 0;

  friend constexpr DateRule operator+(DateRule rule, int days) {
    rule.offset += days;
    return rule;
  }
  friend constexpr DateRule operator-(DateRule rule, int days) { return rule + -days; }
};

inline constexpr DateRule kEaster{.from_easter = true};

constexpr DateRule fixed(int day, Month month) {
  return {.month = month, .day = day};
}

constexpr DateRule first_from(Weekday weekday, int day, Month month) {
  return {.month = month, .day = day, .weekday = weekday};
}

/// `n` is 1 to 4.
constexpr DateRule nth(int n, Weekday weekday, Month month) {
  return first_from(weekday, 7 * n - 6, month);
}

constexpr DateRule last_before(Weekday weekday, int day, Month month) {
  return first_from(weekday, day, month) - 7;
}

/// None when `year` has no such day; Easter is known from 1583 to 4099.
std::optional<Date> rule_date(const DateRule& rule, int year);

}  // namespace belvora::holidays
