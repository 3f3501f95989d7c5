#pragma once

#include <vector>

#include "collect/job.h"
#include "collect/read_market.h"

/// The reading computer keeps its reads on the maker's platform, and the others take them there.
namespace belvora::collect {

/// Uploads `reads`. Gives up at the first failure, which it logs, and when the user presses stop.
Task<> keep_reads(const Job& job, std::vector<Read> reads);

/// Stores and prices the kept reads that are newer than this computer's own. The report tells what
/// was stored, as `Intake::close` does, and `load.shared`. An error means that something is still
/// missing here, whatever else was taken; the next call then tries it again.
Task<Result<model::CollectionReport>> take_kept(Job& job);

}  // namespace belvora::collect
