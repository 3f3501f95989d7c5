#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>

namespace belvora {

/// A day of the proleptic Gregorian calendar; as a night, the day of arrival. Its one text form
/// is YYYY-MM-DD, which is also how fmt, JSON and the database write it.
class Date {
 public:
  struct IsoWeek {
    int year;
    int week;
  };

  /// 1970-01-01.
  constexpr Date() = default;
  static constexpr Date from_unix_days(std::int64_t days) { return Date(days); }
  /// None unless that day exists and lies in the years -9999 to 9999.
  static std::optional<Date> from_ymd(int year, int month, int day);

  [[nodiscard]] constexpr std::int64_t unix_days() const { return days_; }
  [[nodiscard]] int year() const;
  [[nodiscard]] int month() const;
  [[nodiscard]] int day() const;
  /// From 1.
  [[nodiscard]] int day_of_year() const;
  /// Monday 1 to Sunday 7.
  [[nodiscard]] int iso_weekday() const;
  [[nodiscard]] IsoWeek iso_week() const;
  [[nodiscard]] std::string text() const;

  friend constexpr auto operator<=>(Date, Date) = default;
  /// For counts of the program's own. One from outside goes through `util::date_plus_days`.
  friend constexpr Date operator+(Date date, std::int64_t days) { return Date(date.days_ + days); }
  friend constexpr Date operator-(Date date, std::int64_t days) { return Date(date.days_ - days); }
  /// The days from `from` to `to`.
  friend constexpr std::int64_t operator-(Date to, Date from) { return to.days_ - from.days_; }
  constexpr Date& operator++() { return *this = *this + 1; }

 private:
  constexpr explicit Date(std::int64_t days) : days_(days) {}

  std::int64_t days_ = 0;
};

namespace util {

/// Accepts exactly YYYY-MM-DD naming a day that exists.
std::optional<Date> parse_date(std::string_view text);

/// None when the result leaves the years -9999 to 9999.
std::optional<Date> date_plus_days(Date date, std::int64_t days);

/// `count` consecutive days beginning with `start`; fewer at the end of the calendar.
std::vector<Date> horizon_dates(Date start, std::uint16_t count);

/// The last Sunday of a month that has 31 days; none for the others.
std::optional<Date> last_sunday(int year, int month);

}  // namespace util
}  // namespace belvora

template <>
struct fmt::formatter<belvora::Date> {
  constexpr auto parse(format_parse_context& context) { return context.begin(); }
  auto format(belvora::Date date, auto& context) const {
    auto out = context.out();
    for (const char c : date.text()) *out++ = c;
    return out;
  }
};

template <>
struct std::hash<belvora::Date> {
  std::size_t operator()(belvora::Date date) const noexcept {
    return static_cast<std::size_t>(date.unix_days());
  }
};
