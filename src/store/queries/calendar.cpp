/*
 * Brings the stored calendar in line with what a group of sources says, and reads it back for
 * display. A write first drops the rows that the group no longer backs and then adds the new ones,
 * both in one transaction. Each group owns a fixed set of source names, and the user's is in
 * neither, so these writes leave the user's entries alone. What each source last reported is kept
 * beside the entries, per region, and the view joins both with the time of the last sync.
 */
#include "store/queries/calendar.h"

#include <set>
#include <string>
#include <utility>

#include "logging/log.h"
#include "store/queries/kv.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

constexpr std::string_view kBuiltin = "builtin";
constexpr std::string_view kOnline = "online";
constexpr std::string_view kSchool = "school";
constexpr std::string_view kUser = "user";

constexpr std::string_view kPresent = R"(
    SELECT stay_date, label FROM event_day
    WHERE source = ?1 AND region = ?2 AND stay_date BETWEEN ?3 AND ?4)";

constexpr std::string_view kAdd = R"(
    INSERT OR IGNORE INTO event_day (stay_date, label, impact, kind, source, region)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6))";

// The count is read as a bool, so one such holiday is enough. The region is not asked for, as the
// user's holidays count whatever region they carry.
constexpr std::string_view kKnownHolidays = R"(
    SELECT count(*) FROM event_day
    WHERE stay_date = ?1 AND kind = 'holiday' AND source IN ('builtin', 'user'))";

/// The user's own entries come from other computers too, and one that names no real day is passed
/// over.
constexpr Select kDays{R"(
    SELECT stay_date, label, kind, impact, source FROM event_day
    WHERE stay_date BETWEEN ?1 AND ?2 AND stay_date = date(stay_date, '+0 days')
    ORDER BY stay_date, impact DESC, label)",
                       "preparing the calendar", "reading the calendar", "collecting the calendar"};

constexpr Select kSources{R"(
    SELECT region, source, checked_at, ok, rows, note FROM calendar_source
    WHERE region = ?1 ORDER BY source)",
                          "preparing the calendar sources", "reading the calendar sources",
                          "collecting the calendar sources"};

constexpr std::string_view kNoteSource = R"(
    INSERT INTO calendar_source (region, source, checked_at, ok, rows, note)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6)
    ON CONFLICT(region, source) DO UPDATE SET checked_at = excluded.checked_at, ok = excluded.ok,
      rows = excluded.rows, note = excluded.note)";

// These are the sources whose rows a write of the group may delete. Adding the user's source here
// would let a sync wipe the user's own entries.
std::vector<std::string_view> sources_of(CalendarGroup group) {
  if (group == CalendarGroup::kBuiltin) return {kBuiltin};
  return {kOnline, kSchool};
}

std::string_view source_of(CalendarGroup group, const model::CalendarEntry& entry) {
  if (group == CalendarGroup::kBuiltin) return kBuiltin;
  return entry.kind == model::EventKind::kSchool ? kSchool : kOnline;
}

Result<std::int64_t> remove_outdated(Connection& db, const CalendarWrite& write) {
  using Day = std::pair<Date, std::string>;
  // Rows are matched by night and label alone. Entries outside the span do no harm here, since
  // only stored rows inside it are compared.
  std::set<Day> wanted;
  for (const auto& entry : write.entries) wanted.emplace(entry.date, entry.label);

  std::int64_t removed = 0;
  for (const auto source : sources_of(write.group)) {
    // This comes before the check for school holidays, so another region's school rows go even
    // when the new region's could not be fetched.
    removed += BV_TRY(
        db.run("DELETE FROM event_day WHERE source = ?1 AND region <> ?2", source, write.region),
        "clearing another region's calendar");
    if (source == kSchool && !write.knows_school_holidays) continue;
    const auto present = BV_TRY(db.all<Day>(kPresent, source, write.region, write.from, write.to),
                                "reading the calendar");
    for (const Day& day : present) {
      if (wanted.contains(day)) continue;
      removed +=
          BV_TRY(db.run("DELETE FROM event_day WHERE stay_date = ?1 AND label = ?2 AND source = ?3",
                        day, source),
                 "clearing a calendar row");
    }
  }
  return removed;
}

Result<std::int64_t> add_missing(Connection& db, const CalendarWrite& write) {
  auto add = BV_TRY(db.prepare_cached(kAdd), "preparing the calendar");
  std::int64_t added = 0;
  for (const auto& entry : write.entries) {
    if (entry.date < write.from || entry.date > write.to) continue;
    const auto source = source_of(write.group, entry);
    // Only public holidays from the services give way to a known one; school holidays are added on
    // such a night too.
    if (source == kOnline &&
        BV_TRY(db.one<bool>(kKnownHolidays, entry.date), "checking the calendar"))
      continue;
    // An entry that is stored already is ignored and adds 0, so the sum counts new rows only. The
    // stored row keeps its impact and kind.
    added +=
        BV_TRY(add.run(entry, source, write.region), "seeding {} on {}", entry.label, entry.date);
  }
  return added;
}

}  // namespace

Result<std::int64_t> write_calendar_in_tx(Connection& db, const CalendarWrite& write) {
  return with_tx(db, [&]() -> Result<std::int64_t> {
    // Removal must come first: a stale row with the same night and label would make the insert
    // ignore the new entry.
    const auto removed = BV_TRY(remove_outdated(db, write));
    if (removed > 0) {
      BV_INFO("the calendar follows the region", {"removed", removed}, {"region", write.region},
              {"group", write.group});
    }
    const auto added = BV_TRY(add_missing(db, write));
    if (added > 0) {
      BV_INFO("seeded the demand calendar", {"rows", added}, {"region", write.region},
              {"group", write.group}, {"from", write.from}, {"to", write.to});
    }
    return added;
  });
}

Result<> note_source(Connection& db, const model::CalendarSource& source) {
  BV_TRY(db.run(kNoteSource, source), "noting a calendar source");
  return {};
}

// SQLite's date() turns 2025-02-30 into 2025-03-02, which differs from the stored text, so the
// query leaves that row out.
Result<std::vector<model::CalendarDay>> calendar_days(Connection& db, Date from, Date to) {
  return kDays.all<model::CalendarDay>(db, from, to);
}

Result<model::CalendarView> calendar_view(Connection& db, std::string_view region, Date from,
                                          Date until, Date own_until) {
  // One transaction lets all four reads see the same state, even if a sync writes in between.
  return with_tx(db, [&]() -> Result<model::CalendarView> {
    model::CalendarView view;
    view.sources = BV_TRY(kSources.all<model::CalendarSource>(db, region));
    view.days = BV_TRY(calendar_days(db, from, until));
    view.own = BV_TRY(calendar_days(db, from, own_until));
    std::erase_if(view.own, [](const model::CalendarDay& day) { return day.source != kUser; });
    // A sync time that is missing or cannot be parsed gives none, not a failure.
    view.synced_at = BV_TRY(kv_get(db, calendar_synced_key(region))).and_then(util::parse_rfc3339);
    return view;
  });
}

}  // namespace belvora::store::queries
