/*
 * Sorts the region's entries once, strongest first, into maps by date, so that each later question
 * is a single lookup. Since the first entry stored for a day stays, the order of insertion decides
 * which label answers.
 */
#include "engine/rule/situation/calendar.h"

#include <functional>

#include "util/lookup.h"
#include "util/text.h"

namespace belvora::engine::rule::situation {
namespace {

std::optional<Calendar::Upcoming> first_from(const std::map<Date, std::string>& labels, Date day) {
  // Includes `day` itself, which then gives `in_days` 0.
  const auto next = labels.lower_bound(day);
  if (next == labels.end()) return std::nullopt;
  return Calendar::Upcoming{next->second, next->first - day};
}

}  // namespace

Calendar::Calendar(std::span<const model::CalendarDay> entries) {
  // A multimap keeps equal keys in order of insertion, so of equal impacts the earlier entry stays
  // ahead.
  std::multimap<double, const model::CalendarDay*, std::greater<>> strongest_first;
  for (const model::CalendarDay& entry : entries) strongest_first.emplace(entry.impact, &entry);

  for (const auto& [impact, entry] : strongest_first) {
    using enum model::EventKind;
    // An entry of unknown kind is neither holiday nor event, but its label is still kept below.
    const auto kind = util::from_word<model::EventKind>(entry->kind);
    if (kind == kHoliday) holidays_.try_emplace(entry->date, entry->label);
    if (kind == kSchool) school_days_.insert(entry->date);
    if (kind && kind != kSchool) events_.try_emplace(entry->date, entry->label);
    labels_[entry->date].push_back(util::lower(entry->label));
  }
}

std::optional<std::string> Calendar::holiday_on(Date day) const {
  return util::value_in(holidays_, day);
}

bool Calendar::is_bridge_day(Date day) const {
  const auto is_free = [&](Date other) {
    return other.iso_weekday() > 5 || holidays_.contains(other);
  };
  // Looks one day to each side: a Friday after a holiday on Thursday qualifies, as Saturday is
  // free.
  return !is_free(day) && is_free(day - 1) && is_free(day + 1);
}

std::optional<Calendar::Upcoming> Calendar::next_event(Date day) const {
  return first_from(events_, day);
}

std::optional<Calendar::Upcoming> Calendar::next_holiday(Date day) const {
  return first_from(holidays_, day);
}

// The span points into this calendar and must not outlive it.
std::span<const std::string> Calendar::labels_on(Date day) const {
  const auto* labels = util::find_in(labels_, day);
  return labels ? *labels : std::span<const std::string>();
}

}  // namespace belvora::engine::rule::situation
