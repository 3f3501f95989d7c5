#pragma once

#include <optional>
#include <vector>

#include "collect/context.h"
#include "model/app_status.h"
#include "runtime/task.h"

namespace belvora::collect {

struct Request {
  Trigger trigger = Trigger::kHand;
  /// Nights to read even if their prices are current. None for what is outdated in the horizon.
  std::optional<std::vector<Date>> nights = std::nullopt;
  /// With `nights`: read the whole town on them, not only what the rules need.
  bool town = false;
};

/// One collection: reads what the rules need, stores and prices it, and hands on a transfer that
/// was asked for. Failures are in the report. None, and nothing is done, while another one runs.
Task<std::optional<model::CollectionReport>> run(Context& context, Request request);

/// A run over the horizon that is followed by a transfer when this is the reading computer, and
/// is kept as the last sync. False when another collection was running.
Task<bool> sync(Context& context, Trigger trigger);

}  // namespace belvora::collect
