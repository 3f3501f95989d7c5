#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "config/city.h"
#include "model/calendar.h"
#include "util/result.h"

namespace belvora::store {
class Store;
}

/// The calendar that the program works out by itself.
namespace belvora::holidays {

/// The holidays, bridge days and events of the years `first_year` to `last_year`. An event may
/// reach into the year after.
std::vector<model::CalendarEntry> builtin_events(int first_year, int last_year,
                                                 const config::City& city, std::string_view code);

/// Stores them for the nights `from` to `to` and the setting `region`; gives the rows added.
/// Blocks.
Result<std::int64_t> seed_events(store::Store& store, const config::City& city,
                                 std::string_view region, Date from, Date to);

}  // namespace belvora::holidays
