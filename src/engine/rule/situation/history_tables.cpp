/*
 * Declares the tables of past reads, pace, booking curve and calendar that a rule can query. Each
 * declaration pairs a writer, which picks records from the inputs, with columns that compute their
 * values from one record. `hist` and `closed` draw on the same digests: the first follows the
 * context's nights through all their reads, the second keeps one final read for each past night.
 */
#include <set>

#include "engine/rule/situation/pace.h"
#include "engine/rule/situation/table_writer.h"

namespace belvora::engine::rule::situation {
namespace {

/// A record whose row also counts days from today.
template <typename Record>
struct Dated {
  // Refers to the record in the inputs instead of copying it, so a row must not outlive them.
  const Record& is;
  Date today;
};
using DigestRow = Dated<model::DigestRow>;
using CalendarRow = Dated<model::CalendarDay>;

// Keeps all reads of the nights in the context and drops those of other nights.
Result<> write_hist(const Context& context, TableWriter<DigestRow>& table) {
  const std::set<NightToPrice> nights(context.nights.begin(), context.nights.end());
  for (const model::DigestRow& row : context.inputs.digests) {
    // The digest's room class is mapped by `priced_class` before the comparison, and the `room`
    // column maps it likewise. Both must stay the same, or rows would appear under a class for
    // which they were not chosen.
    if (!nights.contains({row.stay_date, priced_class(row.room_class)})) continue;
    BV_TRY(table.write({row, context.inputs.today}));
  }
  return {};
}

// Goes through all digests, not just those of the context's nights, since past nights are what it
// is after.
Result<> write_closed(const Context& context, TableWriter<DigestRow>& table) {
  for (const model::DigestRow& row : context.inputs.digests) {
    // Only the read made on the day of stay counts, and only once that day is over. With today the
    // 10th, the read of the 9th for the 9th is kept; that of the 8th for the 9th and that of the
    // 10th for the 10th are skipped.
    if (row.read_date != row.stay_date || row.stay_date >= context.inputs.today) continue;
    BV_TRY(table.write({row, context.inputs.today}));
  }
  return {};
}

// Passes the rows on as the inputs hold them, with no choice of nights and no mapping of the room
// class.
Result<> write_pace(const Context& context, TableWriter<model::PaceRow>& table) {
  for (const model::PaceRow& row : context.inputs.pace) BV_TRY(table.write(row));
  return {};
}

Result<> write_curve(const Context& context, TableWriter<pricing::CurvePoint>& table) {
  for (const pricing::CurvePoint& point : context.inputs.curve) BV_TRY(table.write(point));
  return {};
}

// Past entries are written as well, so `days_from_today` can be negative.
Result<> write_calendar(const Context& context, TableWriter<CalendarRow>& table) {
  for (const model::CalendarDay& day : context.inputs.calendar) {
    BV_TRY(table.write({day, context.inputs.today}));
  }
  return {};
}

}  // namespace

// One row for each night, class and day of reading, which is why `read_date` belongs to the key.
// It also has an index of its own, as the key begins with `date` and does not help a search by
// reading day. `days_ago` counts from the read.
TableSpec hist_table() {
  using R = const DigestRow&;
  return declare<DigestRow>(
      {.name = "hist", .primary_key = {"date", "room", "read_date"}, .indexes = {{"read_date"}}},
      write_hist,
      {
          {"date", [](R r) { return r.is.stay_date; }},
          {"room", [](R r) { return priced_class(r.is.room_class); }},
          {"read_date", [](R r) { return r.is.read_date; }},
          {"days_ago", [](R r) { return r.today - r.is.read_date; }},
          {"ist", [](R r) { return r.is.ist; }},
          {"soll", [](R r) { return r.is.soll; }},
          {"rooms_free", [](R r) { return r.is.available; }},
          {"rooms_total", [](R r) { return r.is.total; }},
          {"occupancy", [](R r) { return occupancy_of(r.is.available, r.is.total); }},
          {"n", [](R r) { return r.is.n; }},
          {"cheapest", [](R r) { return r.is.cheapest; }},
          {"p25", [](R r) { return r.is.p25; }},
          {"median", [](R r) { return r.is.median; }},
          {"p75", [](R r) { return r.is.p75; }},
          {"sold_out_share", [](R r) { return r.is.sold_out_share; }},
      });
}

// The key can do without `read_date`, because the writer admits only reads made on the day of
// stay. Here `days_ago` counts from the stay, unlike in `hist`, and is at least 1.
TableSpec closed_table() {
  using R = const DigestRow&;
  return declare<DigestRow>(
      {.name = "closed", .primary_key = {"date", "room"}}, write_closed,
      {
          {"date", [](R r) { return r.is.stay_date; }},
          {"room", [](R r) { return priced_class(r.is.room_class); }},
          {"weekday", [](R r) { return r.is.stay_date.iso_weekday(); }},
          {"month", [](R r) { return r.is.stay_date.month(); }},
          {"days_ago", [](R r) { return r.today - r.is.stay_date; }},
          {"occupancy", [](R r) { return occupancy_of(r.is.available, r.is.total); }},
          {"rooms_free", [](R r) { return r.is.available; }},
          {"rooms_total", [](R r) { return r.is.total; }},
          {"ist", [](R r) { return r.is.ist; }},
          {"soll", [](R r) { return r.is.soll; }},
          {"n", [](R r) { return r.is.n; }},
          {"cheapest", [](R r) { return r.is.cheapest; }},
          {"median", [](R r) { return r.is.median; }},
          {"sold_out_share", [](R r) { return r.is.sold_out_share; }},
      });
}

// Declares no primary key, only an index. `TableSpec::Names` is spelled out to make this one index
// over both columns rather than two.
TableSpec pace_table() {
  using R = const model::PaceRow&;
  return declare<model::PaceRow>({.name = "pace", .indexes = {TableSpec::Names{"date", "room"}}},
                                 write_pace,
                                 {
                                     {"date", [](R r) { return r.stay_date; }},
                                     {"room", [](R r) { return r.room_class; }},
                                     {"point", [](R r) { return r.point; }},
                                     {"lead", [](R r) { return r.lead; }},
                                     {"free", [](R r) { return r.available; }},
                                     {"total", [](R r) { return r.total; }},
                                 });
}

// `point` is the curve point's number of days and identifies the row.
TableSpec curve_table() {
  using R = const pricing::CurvePoint&;
  return declare<pricing::CurvePoint>({.name = "curve", .primary_key = {"point"}}, write_curve,
                                      {
                                          {"point", [](R r) { return r.days; }},
                                          {"usual_share", [](R r) { return r.share; }},
                                      });
}

// The label is part of the key because a day can have several entries. `days_from_today` runs
// forward, opposite to `days_ago`: an entry in three days has 3, yesterday's has -1.
TableSpec calendar_table() {
  using R = const CalendarRow&;
  return declare<CalendarRow>({.name = "calendar", .primary_key = {"date", "label"}},
                              write_calendar,
                              {
                                  {"date", [](R r) { return r.is.date; }},
                                  {"label", [](R r) { return r.is.label; }},
                                  {"kind", [](R r) { return r.is.kind; }},
                                  {"impact", [](R r) { return r.is.impact; }},
                                  {"source", [](R r) { return r.is.source; }},
                                  {"days_from_today", [](R r) { return r.is.date - r.today; }},
                              });
}

}  // namespace belvora::engine::rule::situation
