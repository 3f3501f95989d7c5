#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "collect/context.h"
#include "model/app_status.h"
#include "model/snapshot.h"
#include "site/search.h"
#include "store/queries/reads.h"

namespace belvora::collect {

/// One snapshot from its opening to its close: stores the reads as they come in, keeps count, and
/// prices what has landed. Every call blocks, and only one is made at a time.
class Intake {
 public:
  /// `planned` is not empty, and is for the town whose `dest_id` is `city`.
  static Result<Intake> open(Context& context, std::string city,
                             std::span<const site::Search> planned);

  /// Whether the read has landed. One that has failed, or cannot be stored, is recorded as such.
  bool keep(const site::Search& search, const model::ReadResult& read);
  /// Records why the planned reads were not all made.
  void end_early(std::string reason);
  /// The same, when the site or the browser is at fault.
  void fail(const Error& error);

  /// Whether the user has chosen another town, whose market these reads must not enter.
  [[nodiscard]] bool town_has_moved() const;

  /// Prices the snapshot unless it is failed or empty, closes it and tidies the store. Gives the
  /// members of a report that tell what was stored: `nights_landed`, `failed`, `prices`, `status`
  /// and `error`.
  model::CollectionReport close();

 private:
  Intake(Context& context, std::string city, std::int64_t snapshot_id, std::size_t planned);

  Result<std::int64_t> store(const store::queries::ReadKey& key, const model::ReadResult& read);
  [[nodiscard]] model::SnapshotStatus status_of_reads() const;
  Result<> price();
  Result<> finish(model::SnapshotStatus status);

  Context& context_;
  std::string city_;
  store::queries::ReadWriter writer_;
  std::size_t planned_;
  std::size_t landed_ = 0;
  std::size_t failed_ = 0;
  std::set<Date> nights_landed_;
  model::RunTotals totals_;
  /// What ended the run comes first.
  std::vector<std::string> errors_;
  std::chrono::steady_clock::time_point opened_ = std::chrono::steady_clock::now();
};

/// Prices the newest snapshot again, and tells those who wait for a change. Blocks; a failure is
/// logged.
void reprice_snapshot(Context& context);

/// `status::recompute` with the settings in effect. Blocks.
void recompute_status(Context& context);

}  // namespace belvora::collect
