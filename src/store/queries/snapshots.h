#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/snapshot.h"
#include "sqlite/connection.h"

/// The record of the collection runs.
namespace belvora::store::queries {

/// Records a run as running and gives its id.
Result<std::int64_t> open_snapshot(sqlite::Connection& db, UtcTime now,
                                   std::int64_t dates_requested);

/// Closes every run that is still marked as running: as partial when it stored prices, else as
/// failed. For a process that has no run of its own under way.
Result<> settle_orphans(sqlite::Connection& db, UtcTime now);

/// Closes a run and counts what it stored. Its pages come from `record_source_run`, so call that
/// first.
Result<> finish_snapshot(sqlite::Connection& db, std::int64_t id, model::SnapshotStatus status,
                         std::span<const std::string> errors, UtcTime now);

/// Deletes a run that stored no price, with any results priced on it, unless no other run is
/// usable. True when it did.
Result<bool> drop_empty_snapshot(sqlite::Connection& db, std::int64_t id);

Result<> record_source_run(sqlite::Connection& db, model::RunTotals totals);

/// The newest run that ended ok or partial, or is running and already has recommendations.
Result<std::optional<std::int64_t>> latest_snapshot_id(sqlite::Connection& db);

Result<std::optional<model::Snapshot>> snapshot_by_id(sqlite::Connection& db, std::int64_t id);

/// The newest `limit` runs, newest first.
Result<std::vector<model::Snapshot>> snapshot_history(sqlite::Connection& db, std::int64_t limit);

}  // namespace belvora::store::queries
