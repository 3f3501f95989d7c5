#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/fields.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/words.h"

/// The demand calendar. An `impact` is a factor on a night's demand; 1 is neutral.
namespace belvora::model {

/// A public holiday, a school holiday, a night that fills the town, or one the user entered.
enum class EventKind : std::uint8_t { kHoliday, kSchool, kEvent, kOwn };

constexpr auto enum_words(EventKind) {
  return util::words("holiday", "school", "event", "own");
}

/// An entry as a source of holidays gives it.
struct CalendarEntry {
  Date date;
  std::string label;
  double impact = 1;
  EventKind kind = EventKind::kEvent;

  bool operator==(const CalendarEntry&) const = default;
};

/// An entry as the calendar holds it.
struct CalendarDay {
  Date date;
  std::string label;
  /// The word of an `EventKind`.
  std::string kind;
  double impact = 1;
  /// "builtin", "online", "school" or "user".
  std::string source;

  bool operator==(const CalendarDay&) const = default;
  static constexpr auto fields() {
    using D = CalendarDay;
    return json::record("CalendarDay", json::field("date", &D::date),
                        json::field("impact", &D::impact), json::field("kind", &D::kind),
                        json::field("label", &D::label), json::field("source", &D::source));
  }
};

/// What one source of holidays last said for a region.
struct CalendarSource {
  std::string region;
  std::string source;
  UtcTime checked_at;
  bool ok = false;
  std::int64_t rows = 0;
  std::string note;

  bool operator==(const CalendarSource&) const = default;
  static constexpr auto fields() {
    using S = CalendarSource;
    return json::record("CalendarSource", json::field("checked_at", &S::checked_at),
                        json::field("note", &S::note), json::field("ok", &S::ok),
                        json::field("region", &S::region), json::field("rows", &S::rows),
                        json::field("source", &S::source));
  }
};

/// What the calendar screen shows.
struct CalendarView {
  std::vector<CalendarSource> sources;
  std::vector<CalendarDay> days;
  /// The user's own entries.
  std::vector<CalendarDay> own;
  std::optional<UtcTime> synced_at;
};

}  // namespace belvora::model
