#pragma once

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "model/calendar.h"

namespace belvora::engine::rule::situation {

/// The region's calendar, arranged for the questions that are asked about a night. Where a day has
/// several entries, the one with the highest impact answers, and of equals the first.
class Calendar {
 public:
  struct Upcoming {
    std::string label;
    std::int64_t in_days = 0;
  };

  explicit Calendar(std::span<const model::CalendarDay> entries);

  [[nodiscard]] std::optional<std::string> holiday_on(Date day) const;
  [[nodiscard]] bool is_school_holiday(Date day) const { return school_days_.contains(day); }
  /// A working day between a holiday and the weekend, or between two holidays.
  [[nodiscard]] bool is_bridge_day(Date day) const;
  /// From `day` on. An event is any entry but school holidays.
  [[nodiscard]] std::optional<Upcoming> next_event(Date day) const;
  [[nodiscard]] std::optional<Upcoming> next_holiday(Date day) const;
  /// Of all the day's entries, in lower case.
  [[nodiscard]] std::span<const std::string> labels_on(Date day) const;

 private:
  std::map<Date, std::string> holidays_;
  std::map<Date, std::string> events_;
  std::set<Date> school_days_;
  std::map<Date, std::vector<std::string>> labels_;
};

}  // namespace belvora::engine::rule::situation
