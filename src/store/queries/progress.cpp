/*
 * Answers how up to date the stored market is and how well each source has been doing. It only
 * reads: the rows come from the runs, the night checks and the health record that collecting
 * leaves behind. Missing history leads to a fallback or an absent entry rather than an error.
 */
#include "store/queries/progress.h"

#include "store/queries/kv.h"
#include "store/queries/snapshots.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

// total() gives a real number, so 980 successes in 1000 attempts make 0.98. Without runs or
// attempts the division gives NULL and coalesce moves on to the source's overall counts, where the
// factor 1.0 avoids an integer division, and at last to 1.0. A source never tried thus counts as
// fully successful.
constexpr Select kSourceHealth{R"(
    SELECT source, coalesce(enabled, 1) <> 0, last_success, last_error,
      max(0, min(coalesce(consecutive_failures, 0), 4294967295)),
      max(0.0, min(1.0, coalesce(
        (SELECT total(successes) / total(attempts)
         FROM (SELECT attempts, successes FROM source_run WHERE source = health.source
               ORDER BY snapshot_id DESC LIMIT 20)),
        1.0 * coalesce(successes, 0) / attempts,
        1.0))),
      coalesce(observations_last_run, 0)
    FROM source_health AS health ORDER BY source)",
                               "preparing source health", "reading source health",
                               "collecting source health"};

// DISTINCT counts a night once, even if several sources read it.
constexpr Select kCheckedSince{R"(
    SELECT count(DISTINCT stay_date) FROM night_check
    WHERE stay_date BETWEEN ?1 AND ?2 AND occupancy = ?3 AND ok = 1 AND checked_at >= ?4)",
                               "preparing checked-since read", "reading checked-since",
                               "collecting checked-since"};

constexpr Select kLastChecks{R"(
    SELECT stay_date, max(checked_at) FROM night_check
    WHERE stay_date BETWEEN ?1 AND ?2 AND ok = 1 GROUP BY stay_date)",
                             "preparing last-checked read", "reading last-checked timestamps",
                             "collecting last-checked timestamps"};

}  // namespace

// Falls back to the stored key when there is no usable snapshot or its row is not found.
Result<std::optional<std::string>> last_update_time(Connection& db) {
  if (const auto id = BV_TRY(latest_snapshot_id(db))) {
    if (const auto run = BV_TRY(snapshot_by_id(db, *id))) {
      return util::rfc3339(run->finished_at.value_or(run->started_at));
    }
  }
  return kv_get(db, kLastUpdatedKey);
}

Result<std::vector<model::SourceHealth>> source_health(Connection& db) {
  return kSourceHealth.all<model::SourceHealth>(db);
}

// A count without GROUP BY gives exactly one row, also when nothing matches, so front() has
// something to take.
Result<std::int64_t> nights_checked_since(Connection& db, Date from, Date to, int guests,
                                          UtcTime since) {
  return BV_TRY(kCheckedSince.all<std::int64_t>(db, from, to, guests, since)).front();
}

// Nights without a successful check are missing from the map. The time is fetched as text and
// parsed here, so that a bad one does not fail the whole query.
Result<std::map<Date, UtcTime>> last_checks(Connection& db, Date from, Date to) {
  std::map<Date, UtcTime> checks;
  const auto keep = [&](const std::pair<Date, std::string>& check) {
    // One time that cannot be read costs its own night only.
    if (const auto time = util::parse_rfc3339(check.second)) checks.emplace(check.first, *time);
  };
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // argument.
  BV_TRY((kLastChecks.each<std::pair<Date, std::string>>(db, keep, from, to)));
  return checks;
}

}  // namespace belvora::store::queries
