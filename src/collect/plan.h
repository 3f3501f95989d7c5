#pragma once

#include <chrono>
#include <span>
#include <vector>

#include "config/sections.h"
#include "model/reads.h"
#include "site/search.h"
#include "util/clock.h"

/// What a collection reads, and in which portions.
namespace belvora::collect {

/// The pass derives the other room classes from the prices for two.
inline constexpr std::uint8_t kGuests = 2;

struct Plan {
  /// At most one for each night, the nearest first.
  std::vector<site::Search> searches;
  /// Nights whose needs current reads cover.
  std::size_t skipped = 0;
  /// Nights whose read failed lately and waits before it is tried again.
  std::size_t resting = 0;
};

/// The reads of `ledger` that are not outdated at `now`.
std::vector<model::LedgerRead> current_reads(std::vector<model::LedgerRead> ledger,
                                             const config::CollectionConfig& settings, UtcTime now);

/// Whether those of `reads` that are for the search's night have listed all of its houses.
bool is_covered(const site::Search& search, std::span<const model::LedgerRead> reads);

/// A search for each of `nights` that has a need which `current` does not cover. It asks for the
/// houses of all that night's needs.
Plan plan_searches(std::span<const model::ReadNeed> needs, std::span<const Date> nights,
                   std::span<const model::LedgerRead> current);

/// How long a read that has failed `failures` times in a row waits before it is tried again: ten
/// minutes, doubled with each further failure, at most a day.
std::chrono::minutes retry_pause(std::int64_t failures);

/// Takes the searches out of `plan` whose night and guests `failing` names with a pause that has
/// not run out at `now`.
void rest_failing(Plan& plan, std::span<const model::FailingRead> failing, UtcTime now);

/// Searches that are made at the same time.
struct Round {
  /// A batch for each lane; they point into the searches that the round was cut from.
  std::vector<std::span<const site::Search>> batches;
  /// Of far nights, which are read slowly.
  bool far = false;

  [[nodiscard]] std::size_t size() const;
};

/// The round that begins the non-empty `left`, with `pages_left` calls to share among its lanes.
Round next_round(std::span<const site::Search> left, const config::CollectionConfig& settings,
                 Date today, std::uint32_t pages_left);

}  // namespace belvora::collect
