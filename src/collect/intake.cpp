/*
 * Takes the reads of one collection into a snapshot and prices them. `Intake::open` creates the
 * snapshot, `keep` stores each read or records its failure, and `close` derives the status from
 * the counts, prices, finishes the snapshot, announces the change and tidies the store. Whatever
 * ends the run early has to be told through `end_early` or `fail` before `close`, which writes the
 * errors down and reports the first. `reprice_snapshot` serves a changed rule: it prices the
 * latest snapshot again without any new reads.
 */
#include "collect/intake.h"

#include <algorithm>
#include <utility>

#include "collect/town_areas.h"
#include "config/settings_in_effect.h"
#include "engine/engine.h"
#include "logging/log.h"
#include "signals/signals.h"
#include "sqlite/transaction.h"
#include "status/status.h"
#include "store/maintenance.h"
#include "store/queries/kv.h"
#include "store/queries/retention.h"
#include "store/queries/snapshots.h"
#include "store/store.h"

namespace belvora::collect {
namespace {

namespace queries = store::queries;
using model::SnapshotStatus;

// Each step only logs its failure, so the next one still runs and a finished collection does not
// fail over housekeeping.
void tidy_store(Context& context) {
  const auto window = context.settings.snapshot()->pricing.curve_window_days;
  // The writer's lock is a temporary and ends with this statement, before the checkpoint and the
  // compaction begin.
  const auto small = queries::keep_small(*context.store.lock_writer(), context.clock.now(), window);
  if (!small) BV_WARN("could not clear out the store", {"error", small.error()});
  const auto folded = store::checkpoint(context.store, store::Checkpoint::kPassive);
  if (!folded) BV_WARN("could not checkpoint the store", {"error", folded.error()});
  const auto compacted = store::compact_if_bloated(context.store);
  if (!compacted) BV_WARN("could not compact the store", {"error", compacted.error()});
}

}  // namespace

Result<Intake> Intake::open(Context& context, std::string city,
                            std::span<const site::Search> planned) {
  // The snapshot counts nights while `planned_` counts searches: three nights for two numbers of
  // guests each are 3 nights and 6 searches.
  std::set<Date> nights;
  for (const auto& search : planned) nights.insert(search.night);
  const auto id = BV_TRY(queries::open_snapshot(*context.store.lock_writer(), context.clock.now(),
                                                std::ssize(nights)));
  return Intake(context, std::move(city), id, planned.size());
}

// `writer_` is built from the member `city_`, as the parameter has been moved from; this needs
// `city_` to be declared before `writer_`.
Intake::Intake(Context& context, std::string city, std::int64_t snapshot_id, std::size_t planned)
    : context_(context),
      city_(std::move(city)),
      writer_(snapshot_id, city_),
      planned_(planned),
      totals_{.snapshot_id = snapshot_id, .source = std::string(site::kSource)} {}

bool Intake::keep(const site::Search& search, const model::ReadResult& read) {
  // Counted before the outcome is known, so the totals include the work spent on reads that fail.
  totals_.attempts += read.tries;
  totals_.successes += read.pages;
  totals_.pages += read.pages;
  if (!read.warnings.empty()) {
    BV_WARN("offers were left out of a read", {"night", search.night},
            {"offers", read.warnings.size()}, {"first", read.warnings.front()});
  }

  const queries::ReadKey key{site::kSource, search.night, search.guests, search.houses};
  const auto prices = store(key, read);
  if (prices) {
    // A read without a single price lands too. A run can therefore end as `kOk` with no
    // observations, and `close` then prices nothing.
    ++landed_;
    nights_landed_.insert(search.night);
    totals_.observations += *prices;
    return true;
  }

  ++failed_;
  const std::string error = prices.error().chain();
  BV_WARN("a read failed", {"night", search.night}, {"error", prices.error()});
  errors_.push_back(fmt::format("{}: {}", search.night, error));
  // `store` gave up the writer's lock when it returned, so it can be taken again here.
  const auto recorded =
      queries::record_failed_read(*context_.store.lock_writer(), key, error, context_.clock.now());
  if (!recorded) BV_WARN("could not record a failed read", {"error", recorded.error()});
  return false;
}

Result<std::int64_t> Intake::store(const queries::ReadKey& key, const model::ReadResult& read) {
  // An error from the reading itself leaves by the same way as one from the database, which gives
  // `keep` a single failure path.
  if (read.error) return belvora::fail(Error(*read.error));
  const UtcTime now = context_.clock.now();
  const auto db = context_.store.lock_writer();
  // Asked under the writer's lock, so that it cannot slip in behind the clearing of the old market.
  if (town_has_moved()) return belvora::fail("the market has moved to another town");
  // A read dated ahead by another computer's clock would stay current for too long.
  return writer_.store_read(*db, key, read, std::min(read.read_at.value_or(now), now));
}

void Intake::end_early(std::string reason) {
  // Goes to the front because `close` reports the first error: what ended the run matters more to
  // the user than a single failed night.
  errors_.insert(errors_.begin(), std::move(reason));
}

void Intake::fail(const Error& error) {
  end_early(error.chain());
  const auto recorded =
      queries::record_source_failure(*context_.store.lock_writer(), site::kSource, error.chain());
  if (!recorded) BV_WARN("could not record a failed read", {"error", recorded.error()});
}

// Compares with the settings in effect now, not those at the start, so a town changed in mid-run
// makes the remaining reads fail.
bool Intake::town_has_moved() const {
  return context_.settings.snapshot()->market.city.dest_id != city_;
}

model::CollectionReport Intake::close() {
  SnapshotStatus status = status_of_reads();
  // A pass deletes the results of every other snapshot, so it needs something to show for it.
  if (totals_.observations > 0) {
    if (const auto priced = price(); !priced) {
      BV_ERROR("the collected market could not be priced", {"error", priced.error()});
      end_early(priced.error().chain());
      // The newest usable snapshot must stay the one that has results.
      status = SnapshotStatus::kFailed;
    }
  }
  // Also reached after failed pricing, so that the snapshot is closed as failed with the reason
  // among its errors.
  if (const auto finished = finish(status); !finished) {
    BV_ERROR("the snapshot could not be closed", {"error", finished.error()});
    end_early(finished.error().chain());
    status = SnapshotStatus::kFailed;
  }
  // Raised only after pricing and finishing, so whoever looks again because of it finds the final
  // state.
  context_.signals.change_revision.bump();
  recompute_status(context_);
  tidy_store(context_);

  return {.nights_landed = nights_landed_.size(),
          .failed = failed_,
          .prices = totals_.observations,
          .status = std::string(util::word_of(status)),
          .error = errors_.empty() ? std::nullopt : std::optional(errors_.front())};
}

// Measured against the plan and not against the failures: if a run of 10 searches is stopped after
// 8 have landed, none has failed, yet the status is `kPartial`. An empty plan gives `kOk`, since 0
// equals 0.
SnapshotStatus Intake::status_of_reads() const {
  if (landed_ == planned_) return SnapshotStatus::kOk;
  return landed_ > 0 ? SnapshotStatus::kPartial : SnapshotStatus::kFailed;
}

Result<> Intake::price() {
  load_town_areas(context_.store, context_.town);
  // Reading can take half an hour, and a rule saved meanwhile must not be undone.
  BV_TRY(context_.engine.run_pass(*context_.settings.snapshot(), writer_.snapshot_id()),
         "pricing the collected market");
  return {};
}

Result<> Intake::finish(SnapshotStatus status) {
  using std::chrono::duration_cast, std::chrono::milliseconds, std::chrono::steady_clock;
  totals_.duration_ms = duration_cast<milliseconds>(steady_clock::now() - opened_).count();
  // The source run gets the last error and the report the first. After failures on nights A and B
  // and an early end R, the list is R, A, B: B is stored here and R is reported.
  if (!errors_.empty()) totals_.last_error = errors_.back();
  const UtcTime now = context_.clock.now();
  const auto db = context_.store.lock_writer();
  // One transaction, so that a failing step leaves neither a source run without its finished
  // snapshot nor a new update time without either.
  return sqlite::with_tx(*db, [&]() -> Result<> {
    BV_TRY(queries::record_source_run(*db, totals_));
    BV_TRY(queries::finish_snapshot(*db, writer_.snapshot_id(), status, errors_, now));
    // A partial run moves the time of the last update as well; a failed one leaves the earlier
    // time standing.
    if (status != SnapshotStatus::kFailed) {
      BV_TRY(queries::kv_set(*db, queries::kLastUpdatedKey, util::rfc3339(now)));
    }
    BV_TRY(queries::drop_empty_snapshot(*db, writer_.snapshot_id()));
    return {};
  });
}

void reprice_snapshot(Context& context) {
  const auto snapshot = context.store.with_reader(queries::latest_snapshot_id);
  if (!snapshot) {
    BV_WARN("could not find the snapshot to re-price", {"error", snapshot.error()});
    return;
  }
  // Without a snapshot there are no rows to price, which is no error.
  if (!*snapshot) return;
  if (const auto priced = context.engine.reprice_latest(context.settings); !priced) {
    BV_WARN("re-pricing failed", {"error", priced.error()});
    // Leaves without raising the revision, as there are no new results to show.
    return;
  }
  BV_INFO("re-priced on the rows already here", {"snapshot", **snapshot});
  context.signals.change_revision.bump();
  recompute_status(context);
}

void recompute_status(Context& context) {
  status::recompute(context.signals, context.store, *context.settings.snapshot(), context.clock);
}

}  // namespace belvora::collect
