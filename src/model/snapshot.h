/*
 * Holds the record of a collection run, once for the run as a whole and once for each source that
 * took part.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/fields.h"
#include "util/clock.h"
#include "util/words.h"

namespace belvora::model {

enum class SnapshotStatus : std::uint8_t { kRunning, kOk, kPartial, kFailed };

constexpr auto enum_words(SnapshotStatus) {
  return util::words("running", "ok", "partial", "failed");
}
constexpr SnapshotStatus from_stored_word(SnapshotStatus, std::string_view text) {
  // A word that names no status reads as failed, so such a run is not mistaken for a complete one.
  return util::from_word<SnapshotStatus>(text).value_or(SnapshotStatus::kFailed);
}

/// One collection run.
struct Snapshot {
  std::int64_t id = 0;
  UtcTime started_at;
  // Starts out empty, in keeping with the running status of a new record.
  std::optional<UtcTime> finished_at;
  SnapshotStatus status = SnapshotStatus::kRunning;
  /// The nights that it meant to read, and those that it stored prices for.
  std::int64_t dates_requested = 0;
  std::int64_t dates_collected = 0;
  std::int64_t observations = 0;
  std::int64_t pages_fetched = 0;
  std::vector<std::string> errors;

  bool operator==(const Snapshot&) const = default;
  static constexpr auto fields() {
    using json::field;
    using S = Snapshot;
    // Members are listed by hand, so a new one must be added here too or it stays out of the JSON.
    return json::record("Snapshot", field("id", &S::id), field("started_at", &S::started_at),
                        field("finished_at", &S::finished_at), field("status", &S::status),
                        field("dates_requested", &S::dates_requested),
                        field("dates_collected", &S::dates_collected),
                        field("observations", &S::observations),
                        field("pages_fetched", &S::pages_fetched), field("errors", &S::errors));
  }
};

/// What one source did in one run.
struct RunTotals {
  // Ties the totals to their run through `Snapshot::id`.
  std::int64_t snapshot_id = 0;
  std::string source;
  /// Requests made and answered.
  std::int64_t attempts = 0;
  // `attempts` less this is the number of requests left unanswered: 12 and 9 leave 3.
  std::int64_t successes = 0;
  std::int64_t observations = 0;
  std::int64_t pages = 0;
  std::int64_t duration_ms = 0;
  // Holds a single text, whereas `Snapshot::errors` can keep several.
  std::optional<std::string> last_error;

  bool operator==(const RunTotals&) const = default;
};

}  // namespace belvora::model
