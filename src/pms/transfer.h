#pragma once

#include <optional>
#include <string>

#include "config/config.h"
#include "pms/context.h"
#include "pms/report.h"
#include "runtime/task.h"
#include "signals/stop_counter.h"

namespace belvora::pms {

/// Limits a transfer to one house and a span of nights, both ends included.
struct TransferScope {
  /// The house's key.
  std::string property;
  Date from;
  Date to;
};

/// One price transfer: signs in, reads and keeps what the hotel system holds, plans, writes, and
/// closes the nights without a price. The caller holds the transfer-busy flag.
///
/// It fails, having written nothing, when it is not set up, the span is empty, planning fails or
/// there are more changes than allowed. Every other problem is told in the report. A stop takes
/// effect between two houses.
Task<Result<Report>> transfer(const Context& context, const config::Config& config,
                              std::optional<TransferScope> scope, signals::StopMark stop);

}  // namespace belvora::pms
