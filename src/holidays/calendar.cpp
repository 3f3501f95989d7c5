/*
 * Refreshes the stored demand calendar of one region and reports what was found. The built-in days
 * are stored first; then OpenHolidays is asked, and Nager.Date only if that gives no public
 * holidays. Built-in and online days are written as separate groups over the same years. A time
 * stamp for each region, written last, lets the periodic task skip a refresh that is not yet due.
 */
#include "holidays/calendar.h"

#include "config/config.h"
#include "holidays/builtin.h"
#include "holidays/services.h"
#include "logging/log.h"
#include "store/queries/calendar.h"
#include "store/queries/kv.h"
#include "store/store.h"

namespace belvora::holidays {
namespace {

namespace queries = store::queries;

// 24 hours.
constexpr std::int64_t kMinutesBetweenRefreshes = 1440;

/// One refresh of one region.
class Refresh {
 public:
  // The years run from the last one to two ahead: in 2025 they are 2024 to 2027.
  Refresh(const Calendar& calendar, const config::City& city, const Resolved& region,
          const std::stop_token& stop)
      : calendar_(calendar),
        city_(city),
        question_{.country = util::ascii_upper(city.country),
                  .region_code = region.code,
                  .first_year = calendar.clock.today().year() - 1,
                  .last_year = calendar.clock.today().year() + 2,
                  .stop = stop},
        report_{.region = region} {}

  // Can be called only on an expiring object, since `report_` collects the results of a single
  // run.
  SyncReport run() && {
    // If even the built-in days cannot be stored, no service is asked and no time stamp is
    // written, so the refresh stays due.
    if (!store_builtin()) return report_;
    if (!take_openholidays()) take_fallback();
    // A stopped run stays due. A run in which both services failed is stamped all the same, so
    // they are next asked when the stamp has aged a day.
    if (!question_.stop.stop_requested()) {
      std::ignore = queries::kv_set(*calendar_.store.lock_writer(),
                                    queries::calendar_synced_key(question_.region_code),
                                    calendar_.clock.now_rfc3339());
    }
    return report_;
  }

 private:
  bool store_builtin() {
    const Days days =
        builtin_events(question_.first_year, question_.last_year, city_, question_.region_code);
    if (const auto written = write(queries::CalendarGroup::kBuiltin, days, true); !written) {
      report_.errors.push_back("Kalender nicht gespeichert: " + written.error().chain());
      return false;
    }
    // Set only after the write, so the report counts no built-in days that were not stored.
    report_.builtin = days.size();
    note("builtin", true, days.size(),
         "Regeln für jedes Bundesland und jeden Kanton, immer verfügbar");
    return true;
  }

  // False only when the public holidays could not be read, which calls for the fallback. Missing
  // school holidays or a failed write do not.
  bool take_openholidays() {
    const auto holidays = read_public_holidays(calendar_.openholidays_url, question_);
    if (!holidays) {
      note_failure("openholidays", "OpenHolidays", holidays.error());
      return false;
    }
    // For a whole country the school holidays are not asked for and count as a known, empty list.
    // That differs from a failed read, which passes a null pointer on and leaves the stored ones
    // alone.
    const auto school = question_.names_subdivision()
                            ? read_school_holidays(calendar_.openholidays_url, question_)
                            : Days();
    if (!school) BV_DEBUG("no school holidays from OpenHolidays", {"error", school.error()});
    store_online("openholidays", *holidays, school ? &*school : nullptr);
    return true;
  }

  // If this fails too, nothing is written to the online group. On success the null pointer keeps
  // the stored school holidays, as only public ones are read here.
  void take_fallback() {
    const auto holidays = read_fallback_holidays(calendar_.nager_url, question_);
    if (!holidays) return note_failure("nager", "Nager.Date", holidays.error());
    store_online("nager", *holidays, nullptr);
  }

  /// Without `school`, the stored school holidays stay.
  void store_online(const std::string& source, Days days, const Days* school) {
    report_.online = source;
    report_.online_public = days.size();
    if (school) {
      report_.online_school = school->size();
      days.insert(days.end(), school->begin(), school->end());
    }
    const auto written = write(queries::CalendarGroup::kOnline, days, school != nullptr);
    if (!written) {
      report_.errors.push_back("Online-Kalender nicht gespeichert: " + written.error().chain());
      return;
    }
    note(source, true, days.size(),
         fmt::format("{} Feiertage, {} Ferientage", report_.online_public, report_.online_school));
  }

  // Both groups cover whole years, such as 2024-01-01 to 2027-12-31. These two dates exist in each
  // year, so `value()` has a date to give.
  Result<std::int64_t> write(queries::CalendarGroup group, const Days& days, bool knows_school) {
    return queries::write_calendar_in_tx(
        *calendar_.store.lock_writer(), {.group = group,
                                         .region = question_.region_code,
                                         .from = Date::from_ymd(question_.first_year, 1, 1).value(),
                                         .to = Date::from_ymd(question_.last_year, 12, 31).value(),
                                         .entries = days,
                                         .knows_school_holidays = knows_school});
  }

  // The report gets the error in either case. After a stop the source is not marked as failed,
  // since the stop itself may have ended the request.
  void note_failure(const std::string& source, std::string_view service, const Error& error) {
    report_.errors.push_back(fmt::format("{}: {}", service, error.chain()));
    if (!question_.stop.stop_requested()) note(source, false, 0, error.chain());
  }

  /// Only the calendar screen shows these, so a failure is dropped.
  void note(const std::string& source, bool ok, std::size_t rows, std::string text) {
    std::ignore = queries::note_source(*calendar_.store.lock_writer(),
                                       {question_.region_code, source, calendar_.clock.now(), ok,
                                        static_cast<std::int64_t>(rows), std::move(text)});
  }

  // Both references belong to the caller; the object lives only within `refresh_calendar`.
  const Calendar& calendar_;
  const config::City& city_;
  const Question question_;
  SyncReport report_;
};

}  // namespace

SyncReport Calendar::refresh_calendar(const config::City& city, const Resolved& region,
                                      const std::stop_token& stop) const {
  return Refresh(*this, city, region, stop).run();
}

std::optional<SyncReport> Calendar::calendar_task(const config::Config& config,
                                                  const std::stop_token& stop) const {
  // The time stamp is kept under the region's code, so changing to a region without a recent stamp
  // makes a refresh due at once.
  const Resolved region = resolve_configured_region(config);
  // The writer is taken for this statement only. The refresh takes it anew for each write, so it
  // is not held while a service is asked.
  const auto mark =
      queries::kv_get(*store.lock_writer(), queries::calendar_synced_key(region.code));
  // A failed read, a missing stamp and one without a usable age all count as due. An age of 1439
  // minutes skips the refresh, 1440 does not.
  const auto age = mark && *mark ? util::age_minutes(**mark, clock.now()) : std::nullopt;
  if (age && *age < kMinutesBetweenRefreshes) return std::nullopt;

  SyncReport report = refresh_calendar(config.market.city, region, stop);
  BV_INFO("the calendar was brought up to date", {"region", region.code},
          {"builtin", report.builtin}, {"online", report.online}, {"public", report.online_public},
          {"school", report.online_school}, {"errors", util::join(report.errors, "; ")});
  return report;
}

}  // namespace belvora::holidays
