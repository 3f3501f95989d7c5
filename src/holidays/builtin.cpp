/*
 * Works out holidays, bridge days and town events from rules, without asking any service. For each
 * year the public holidays come first, then the bridge days derived from them, then the events,
 * with Oktoberfest added under its own condition. The region code decides which entries apply.
 * Seeding resolves the configured region, builds whole years and hands them to the store with the
 * wanted range of nights.
 */
#include "holidays/builtin.h"

#include <algorithm>

#include "holidays/region.h"
#include "holidays/tables.h"
#include "store/queries/calendar.h"
#include "store/store.h"
#include "util/text.h"

namespace belvora::holidays {
namespace {

using model::EventKind;
using Entries = std::vector<model::CalendarEntry>;

constexpr double kBridgeDayImpact = 1.08;
constexpr double kOktoberfestImpact = 1.4;
// Limits the work when `to` lies far off: starting from 2025, the last year worked out is 2055.
constexpr int kMostYearsAhead = 30;

// An empty list applies everywhere. For "DE-BY" both "DE-BY" and "BY" match; the full form is
// needed where a short one is ambiguous, as "BE" fits both DE-BE and CH-BE.
bool region_applies(std::string_view regions, std::string_view code) {
  const auto subdivision = util::split(code, '-').back();
  return regions.empty() || std::ranges::any_of(util::split_words(regions), [&](auto listed) {
           return listed == code || listed == subdivision;
         });
}

void add_days_of(Entries& entries, const Occasion& occasion, EventKind kind, int year) {
  const auto first = rule_date(occasion.first_day, year);
  // The rule has no date in this year, so the occasion is left out.
  if (!first) return;
  for (const Date date : util::horizon_dates(*first, static_cast<std::uint16_t>(occasion.days))) {
    entries.push_back({date, std::string(occasion.name), occasion.impact, kind});
  }
}

void add_holidays(Entries& entries, int year, std::string_view country, std::string_view code) {
  // Collected apart from `entries`, which may already hold other years and events, so that bridge
  // days are derived from these holidays alone.
  Entries holidays;
  for (const Occasion& holiday : public_holidays(country)) {
    if (region_applies(holiday.regions, code))
      add_days_of(holidays, holiday, EventKind::kHoliday, year);
  }
  entries.insert(entries.end(), holidays.begin(), holidays.end());

  const auto* bridge_word = country == "at" ? "Fenstertag" : "Brückentag";
  for (const auto& holiday : holidays) {
    const int weekday = holiday.date.iso_weekday();
    if (weekday != kTuesday && weekday != kThursday) continue;
    // A Tuesday holiday bridges the Monday before, a Thursday one the Friday after: Thursday 1 May
    // 2025 gives Friday 2 May. The bridge may fall into the year before, when 1 January is a
    // Tuesday.
    const Date bridge = holiday.date + (weekday == kTuesday ? -1 : 1);
    // A day that is a holiday itself is not also listed as a bridge day.
    if (std::ranges::find(holidays, bridge, &model::CalendarEntry::date) == holidays.end()) {
      entries.push_back({bridge, fmt::format("{} ({})", bridge_word, holiday.label),
                         kBridgeDayImpact, EventKind::kEvent});
    }
  }
}

void add_events(Entries& entries, int year, std::string_view country, std::string_view code) {
  // Taken by value, because the name may be changed below.
  for (Occasion event : town_events()) {
    const bool is_market = event.name == "Weihnachtsmärkte";
    // These checks and the renaming below depend on the exact spelling in the table; a name
    // changed there would no longer match here.
    const bool has_local_form =
        (is_market && code == "DE-BY") || (event.name == "Silvester" && code == "AT-9");
    if (has_local_form || !region_applies(event.regions, code)) continue;
    if (is_market && country == "at") event.name = "Christkindlmärkte";
    add_days_of(entries, event, EventKind::kEvent, year);
  }
}

/// Ends on the first Sunday of October, but not before the national holiday.
void add_oktoberfest(Entries& entries, int year) {
  const auto first = rule_date(first_from(kSaturday, 16, kSeptember), year);
  // In 2025 the first Sunday is 5 October and wins; in 2023 it was 1 October, so the end moves to
  // the 3rd. An empty date compares as less than any real one.
  const auto last =
      std::max(rule_date(nth(1, kSunday, kOctober), year), rule_date(fixed(3, kOctober), year));
  if (!first || !last) return;
  for (Date date = *first; date <= *last; ++date) {
    entries.push_back({date, "Oktoberfest", kOktoberfestImpact, EventKind::kEvent});
  }
}

}  // namespace

Entries builtin_events(int first_year, int last_year, const config::City& city,
                       std::string_view code) {
  Entries entries;
  for (int year = first_year; year <= last_year; ++year) {
    add_holidays(entries, year, city.country, code);
    add_events(entries, year, city.country, code);
    if (code == "DE-BY" && util::lower(city.name).starts_with('m')) add_oktoberfest(entries, year);
  }
  return entries;
}

Result<std::int64_t> seed_events(store::Store& store, const config::City& city,
                                 std::string_view region, Date from, Date to) {
  if (from > to) return 0;
  // The resolved code both selects the holidays and names the region they are stored under, so the
  // two cannot disagree.
  const std::string code = resolve_region(city.country, region).code;
  // The year before, because its New Year's Eve reaches into the first.
  const Entries entries = builtin_events(
      from.year() - 1, std::min(from.year() + kMostYearsAhead, to.year()), city, code);
  // The entries are complete before the writer is taken, so it is not held while they are worked
  // out.
  return store::queries::write_calendar_in_tx(
      *store.lock_writer(), {.region = code, .from = from, .to = to, .entries = entries});
}

}  // namespace belvora::holidays
