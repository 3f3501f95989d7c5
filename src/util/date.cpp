/*
 * Does calendar arithmetic on a count of days from 1970-01-01. Date stores just that count, and
 * the year, month, day and week are worked out through std::chrono at each call. from_ymd,
 * parse_date and date_plus_days keep their results within the years -9999 to 9999, while the plain
 * operators check nothing.
 */
#include "util/date.h"

#include <chrono>
#include <cstdlib>

#include "util/numbers.h"
#include "util/text.h"

namespace belvora {
namespace {

namespace chrono = std::chrono;

constexpr int kLastYear = 9999;

// Expects a day that exists: sys_days would turn 31 April into 1 May instead of failing.
constexpr Date date_of(chrono::year_month_day civil) {
  return Date::from_unix_days(chrono::sys_days(civil).time_since_epoch().count());
}

constexpr Date kFirstDay = date_of(chrono::year(-kLastYear) / 1 / 1);
constexpr Date kLastDay = date_of(chrono::year(kLastYear) / 12 / 31);

chrono::year_month_day civil_of(Date date) {
  return chrono::sys_days(chrono::days(date.unix_days()));
}

}  // namespace

std::optional<Date> Date::from_ymd(int year, int month, int day) {
  // The chrono types hold less than an int, so numbers out of range are refused before the
  // conversion. 30 February passes this test and is caught by ok().
  if (year < -kLastYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  const auto civil = chrono::year(year) / month / day;
  return civil.ok() ? std::optional(date_of(civil)) : std::nullopt;
}

int Date::year() const {
  return static_cast<int>(civil_of(*this).year());
}

int Date::month() const {
  return static_cast<int>(static_cast<unsigned>(civil_of(*this).month()));
}

int Date::day() const {
  return static_cast<int>(static_cast<unsigned>(civil_of(*this).day()));
}

int Date::day_of_year() const {
  return static_cast<int>(*this - date_of(civil_of(*this).year() / 1 / 1)) + 1;
}

int Date::iso_weekday() const {
  return static_cast<int>(chrono::weekday(chrono::sys_days(chrono::days(days_))).iso_encoding());
}

// Monday 2024-12-30 has weekday 1, so its Thursday is 2025-01-02, day 2 of its year: (2 - 1) / 7 +
// 1 gives week 1 of 2025.
Date::IsoWeek Date::iso_week() const {
  // A week belongs to the year that its Thursday lies in.
  const Date thursday = *this + (4 - iso_weekday());
  return {.year = thursday.year(), .week = (thursday.day_of_year() - 1) / 7 + 1};
}

std::string Date::text() const {
  const auto civil = civil_of(*this);
  const auto number = static_cast<int>(civil.year());
  // The sign is written apart because a width of 4 would count it: -5 has to give -0005, not -005.
  return fmt::format("{}{:04}-{:02}-{:02}", number < 0 ? "-" : "", std::abs(number),
                     static_cast<unsigned>(civil.month()), static_cast<unsigned>(civil.day()));
}

namespace util {

std::optional<Date> parse_date(std::string_view text) {
  if (!has_shape(text, "0000-00-00")) return std::nullopt;
  const auto number = [&](std::size_t at, std::size_t digits) {
    // has_shape has let through nothing but digits, at most four, so there is a value to
    // dereference.
    return *parse_number<int>(text.substr(at, digits));
  };
  return Date::from_ymd(number(0, 4), number(5, 2), number(8, 2));
}

std::optional<Date> date_plus_days(Date date, std::int64_t days) {
  // Compares distances before adding, so a huge `days` is refused and never reaches the sum.
  if (days < kFirstDay - date || days > kLastDay - date) return std::nullopt;
  return date + days;
}

std::vector<Date> horizon_dates(Date start, std::uint16_t count) {
  std::vector<Date> dates;
  dates.reserve(count);
  for (Date date = start; date <= kLastDay && dates.size() < count; ++date) dates.push_back(date);
  return dates;
}

std::optional<Date> last_sunday(int year, int month) {
  const auto last = Date::from_ymd(year, month, 31);
  if (!last) return std::nullopt;
  // Sunday is 7, and 7 % 7 steps back no days; a month that ends on a Wednesday steps back 3.
  return *last - last->iso_weekday() % 7;
}

}  // namespace util
}  // namespace belvora
