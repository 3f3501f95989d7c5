/*
 * Follows a collection run from its opening to its end in the snapshot table. Opening gives the id
 * under which prices and source counters are stored, and closing derives the run's totals from
 * those rows instead of trusting a caller's count. A run whose process ended early is settled from
 * the same stored prices. Error texts are clipped before they are written.
 */
#include "store/queries/snapshots.h"

#include <algorithm>

#include "logging/log.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

using model::SnapshotStatus;

constexpr std::size_t kMostErrors = 50;

// Serves both the list and the single run: a NULL ?2 lets every run through, an id just that one.
constexpr Select kHistory{R"(
    SELECT id, started_at, finished_at, status, dates_requested, dates_collected, observations,
      pages_fetched, errors_json
    FROM snapshot WHERE ?2 IS NULL OR id = ?2 ORDER BY id DESC LIMIT ?1)",
                          "preparing snapshot history", "reading snapshot history",
                          "collecting snapshot history"};

// A finishing time that is already there is kept.
constexpr std::string_view kSettle = R"(
    UPDATE snapshot SET status = ?2, observations = ?3, finished_at = coalesce(finished_at, ?4)
    WHERE id = ?1)";

// The nights requested never end up below those stored: 30 requested and 32 stored gives 32, while
// 28 stored leaves 30. The sum over no source_run rows is NULL, and then pages_fetched keeps its
// value.
constexpr std::string_view kFinish = R"(
    UPDATE snapshot SET finished_at = ?2, status = ?3, errors_json = ?4,
      observations = stored.rates, dates_collected = stored.nights,
      dates_requested = max(dates_requested, stored.nights),
      pages_fetched = coalesce((SELECT sum(pages) FROM source_run WHERE snapshot_id = ?1), pages_fetched)
    FROM (SELECT count(*) AS rates, count(DISTINCT stay_date) AS nights
          FROM market_rate WHERE snapshot_id = ?1) AS stored
    WHERE id = ?1)";

// The last condition keeps an empty run while no other has ended ok or partial.
constexpr std::string_view kDropEmpty = R"(
    DELETE FROM snapshot WHERE id = ?1
      AND NOT EXISTS (SELECT 1 FROM market_rate WHERE snapshot_id = ?1)
      AND EXISTS (SELECT 1 FROM snapshot WHERE id <> ?1 AND status IN ('ok', 'partial')))";

// Negative counters are stored as 0.
constexpr std::string_view kRunTotals = R"(
    INSERT OR REPLACE INTO source_run
      (snapshot_id, source, attempts, successes, observations, pages, duration_ms, last_error)
    VALUES (?1, ?2, max(?3, 0), max(?4, 0), max(?5, 0), max(?6, 0), max(?7, 0), ?8))";

// `enabled` is set only when the source is new; a later run leaves it alone. The observations are
// overwritten, not added up.
constexpr std::string_view kHealthTotals = R"(
    INSERT INTO source_health (source, enabled, observations_last_run) VALUES (?1, 1, max(?2, 0))
    ON CONFLICT (source) DO UPDATE SET observations_last_run = excluded.observations_last_run)";

// Judges the run by its prices alone: 12 stored make it partial, 0 failed.
Result<> settle(Connection& db, std::int64_t id, UtcTime now) {
  const auto rates =
      BV_TRY(db.one<std::int64_t>("SELECT count(*) FROM market_rate WHERE snapshot_id = ?1", id));
  const auto status = rates > 0 ? SnapshotStatus::kPartial : SnapshotStatus::kFailed;
  BV_TRY(db.run(kSettle, id, status, rates, now));
  BV_WARN("settled a snapshot left running by a previous process", {"snapshot", id},
          {"observations", rates}, {"status", status});
  return {};
}

}  // namespace

Result<std::int64_t> open_snapshot(Connection& db, UtcTime now, std::int64_t dates_requested) {
  BV_TRY(db.run("INSERT INTO snapshot (started_at, status, dates_requested) VALUES (?1, ?2, ?3)",
                now, SnapshotStatus::kRunning, dates_requested),
         "opening a snapshot");
  // Read this before anything else inserts on the connection, or it gives the id of that other
  // row.
  return db.last_insert_rowid();
}

// The ids are collected before the first update, so settling does not change the list being
// walked. An error stops at that run and leaves the later ones running.
Result<> settle_orphans(Connection& db, UtcTime now) {
  const auto orphans =
      BV_TRY(db.all<std::int64_t>("SELECT id FROM snapshot WHERE status = 'running' ORDER BY id"),
             "preparing orphan lookup");
  for (const std::int64_t id : orphans)
    BV_TRY(settle(db, id, now), "settling orphaned snapshot {}", id);
  return {};
}

Result<> finish_snapshot(Connection& db, std::int64_t id, SnapshotStatus status,
                         std::span<const std::string> errors, UtcTime now) {
  // first() must not be asked for more than the span holds, hence the min: 3 errors give 3, and 80
  // give the first 50.
  std::vector<std::string> kept;
  for (const auto& error : errors.first(std::min(errors.size(), kMostErrors)))
    kept.push_back(clip_text(error));
  const auto changed = BV_TRY(db.run(kFinish, id, now, status, kept), "finishing snapshot {}", id);
  // An unknown id updates no row; that is logged but still counts as success.
  if (changed == 0) BV_WARN("finish_snapshot: no such snapshot", {"snapshot", id});
  return {};
}

// False covers a run with prices, one that is the last resort, and an id that does not exist.
Result<bool> drop_empty_snapshot(Connection& db, std::int64_t id) {
  return BV_TRY(db.run(kDropEmpty, id), "discarding empty snapshot {}", id) > 0;
}

Result<> record_source_run(Connection& db, model::RunTotals totals) {
  // A missing error stays missing; only a present one is clipped.
  totals.last_error = totals.last_error.transform(clip_text);
  BV_TRY(db.run(kRunTotals, totals), "recording run totals for source {}", totals.source);
  BV_TRY(db.run(kHealthTotals, totals.source, totals.observations),
         "updating source health totals");
  return {};
}

Result<std::optional<std::int64_t>> latest_snapshot_id(Connection& db) {
  return BV_TRY(db.first<std::int64_t>("SELECT id FROM v_latest_snapshot"),
                "reading latest snapshot id");
}

Result<std::optional<model::Snapshot>> snapshot_by_id(Connection& db, std::int64_t id) {
  // The limit comes first and the id second, as ?1 and ?2 of the history query.
  return BV_TRY(db.first<model::Snapshot>(kHistory.sql, 1, id), "reading snapshot {}", id);
}

Result<std::vector<model::Snapshot>> snapshot_history(Connection& db, std::int64_t limit) {
  // To SQLite a negative limit is none.
  return kHistory.all<model::Snapshot>(db, std::max<std::int64_t>(limit, 0), std::nullopt);
}

}  // namespace belvora::store::queries
