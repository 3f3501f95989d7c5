/*
 * Gives rules their calendar functions, most of them thin wrappers that `scalar` turns into SQL
 * functions. A month and day without a year is read by a specialization of `Argument`, which has
 * to stand outside the unnamed namespace and before `scalar` first needs it. `has_event` alone
 * looks beyond its arguments, into the calendar of the lookups.
 */
#include <algorithm>

#include "engine/rule/functions/scalar.h"
#include "engine/rule/like_pattern.h"
#include "engine/rule/situation/calendar.h"

namespace belvora::engine::rule::functions {
namespace {

/// Written "12-24", "7-1" or as a whole date.
struct DayOfYear {
  // The defaulted comparison goes by the order of declaration, so the month must stay before the
  // day.
  unsigned month;
  unsigned day;

  auto operator<=>(const DayOfYear&) const = default;
};

}  // namespace

template <>
struct Argument<DayOfYear> {
  static std::optional<DayOfYear> read(const sqlite::Cell& cell) {
    std::string_view text = util::trim(Argument<std::string_view>::read(cell).value_or(""));
    // `2024-12-24` gives `12-24`, and a time behind the date is cut off; the year is not looked
    // at.
    if (text.size() >= 10) text = text.substr(5, 5);
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const unsigned month = util::parse_number<unsigned>(text.substr(0, dash)).value_or(0);
    const unsigned day = util::parse_number<unsigned>(text.substr(dash + 1)).value_or(0);
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    return DayOfYear{month, day};
  }
};

namespace {

/// A date that would leave the calendar stays as it is.
std::optional<Date> add_days(Date date, double days) {
  // So many days give null, unlike a smaller step that leaves the calendar.
  if (std::abs(days) >= 100'000) return std::nullopt;
  return util::date_plus_days(date, util::round_to(days)).value_or(date);
}

/// A period that ends before it begins runs over New Year.
bool in_period(DayOfYear day, DayOfYear from, DayOfYear to) {
  // Both ends belong to the period. From 12-20 to 1-6, 12-24 passes by the first comparison and
  // 1-3 by the second.
  return from <= to ? from <= day && day <= to : from <= day || day <= to;
}

bool has_event(const Lookups& lookups, std::string_view date, std::string_view pattern) {
  const auto day = util::parse_date(util::trim(date));
  // Text that is no date gives false and not null.
  if (!day) return false;
  const LikePattern wanted(pattern);
  return std::ranges::any_of(lookups.calendar->labels_on(*day),
                             [&](const std::string& label) { return wanted.like_match(label); });
}

}  // namespace

// `same_day_last_year` goes back 364 days, which are 52 whole weeks, so the weekday stays the
// same.
std::vector<Function> date_functions() {
  return {
      scalar("days_between", [](Date from, Date to) { return to - from; }),
      scalar("add_days", add_days),
      scalar("weekday_of", [](Date date) { return date.iso_weekday(); }),
      scalar("month_of", [](Date date) { return date.month(); }),
      scalar("year_of", [](Date date) { return date.year(); }),
      scalar("iso_week_of", [](Date date) { return date.iso_week().week; }),
      scalar("in_period", in_period),
      scalar("same_day_last_year", [](Date date) { return add_days(date, -364); }),
      scalar("has_event", has_event),
  };
}

}  // namespace belvora::engine::rule::functions
