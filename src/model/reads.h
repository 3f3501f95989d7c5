#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/filter.h"
#include "util/cents.h"
#include "util/clock.h"
#include "util/date.h"

namespace belvora::model {

/// One successful read of the booking site, as the reads' ledger remembers it.
struct LedgerRead {
  Date stay_date;
  std::uint8_t occupancy = 2;
  std::string source;
  UtcTime fetched_at;
  Filter houses;
  /// The walk through the site's list reached its end.
  bool complete = false;
  /// The dearest price that a walk listed before it stopped.
  std::optional<Cents> frontier;
  std::uint32_t listed = 0;
  /// How many houses the site said the list holds.
  std::optional<std::int64_t> total;

  bool operator==(const LedgerRead&) const = default;
};

/// A night whose last read failed.
struct FailingRead {
  Date stay_date;
  std::uint8_t occupancy = 2;
  UtcTime failed_at;
  /// How often its read has failed in a row.
  std::int64_t failures = 1;

  bool operator==(const FailingRead&) const = default;
};

/// How far a list must be walked at least, when its end is not needed.
struct PartialWalk {
  std::uint32_t listed = 0;
  Cents frontier;

  bool operator==(const PartialWalk&) const = default;
};

/// A read of the market that a rule needs.
struct ReadNeed {
  Date night;
  std::uint8_t guests = 2;
  Filter houses;
  /// None asks for the whole list.
  std::optional<PartialWalk> walk;

  bool operator==(const ReadNeed&) const = default;
};

/// One need for each night, number of guests and filter, walking as far as the furthest of them,
/// in the order of first appearance.
std::vector<ReadNeed> merge_read_needs(std::span<const ReadNeed> needs);

}  // namespace belvora::model
