#pragma once

#include <span>
#include <vector>

#include "collect/intake.h"
#include "collect/job.h"

namespace belvora::collect {

struct Read {
  site::Search search;
  model::ReadResult result;
};

struct Harvest {
  std::vector<Read> landed;
  /// Of the searches that were made.
  model::SourceLoad load;
  bool refused = false;
};

/// Makes `searches` on the booking site and hands each read to `intake`: near nights on several
/// lanes, far ones on one with pauses. Ends early at the page cap, a refusal, silence or a stop.
Task<Harvest> read_market(Job& job, std::span<const site::Search> searches, Intake& intake);

}  // namespace belvora::collect
