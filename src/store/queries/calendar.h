#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/calendar.h"
#include "sqlite/connection.h"
#include "util/words.h"

/// The demand calendar. Spans include both ends.
namespace belvora::store::queries {

/// The program's own rules, or the holiday services.
enum class CalendarGroup { kBuiltin, kOnline };

constexpr auto enum_words(CalendarGroup) {
  return util::words("builtin", "online");
}

/// What one group of sources says about a region over a span of nights.
struct CalendarWrite {
  CalendarGroup group = CalendarGroup::kBuiltin;
  std::string_view region;
  Date from;
  Date to;
  /// Those outside the span are ignored.
  std::span<const model::CalendarEntry> entries;
  /// False when the school holidays could not be fetched: the region's stored ones then stay.
  bool knows_school_holidays = true;
};

/// Makes the entries the group's calendar for the span and drops its rows of other regions, in one
/// transaction. An entry whose night and label exist already is left out, and so is one from a
/// service on a night that has a holiday of the program's or the user's. Gives the rows added.
Result<std::int64_t> write_calendar_in_tx(sqlite::Connection& db, const CalendarWrite& write);

/// Replaces what is noted of that source for that region.
Result<> note_source(sqlite::Connection& db, const model::CalendarSource& source);

/// By night, the strongest first, then by label.
Result<std::vector<model::CalendarDay>> calendar_days(sqlite::Connection& db, Date from, Date to);

/// Every entry up to `until`, and the user's own up to `own_until`.
Result<model::CalendarView> calendar_view(sqlite::Connection& db, std::string_view region,
                                          Date from, Date until, Date own_until);

}  // namespace belvora::store::queries
