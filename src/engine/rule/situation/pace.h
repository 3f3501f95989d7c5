#pragma once

#include <cstdint>
#include <optional>

#include "engine/rule/inputs.h"

namespace belvora::engine::rule::situation {

/// How a night fills, against how the house usually does. Occupancies run from 0 to 1.
struct PaceFigures {
  std::int64_t booked = 0;
  double occupancy = 0;
  /// At this lead.
  double usual_occupancy = 0;
  /// On arrival, if the night keeps the usual pace from here on.
  double expected_occupancy = 0;
  /// In rooms.
  double demand_left = 0;
  bool behind_curve = false;
  bool ahead_of_curve = false;
};

PaceFigures pace_figures(const SituationInputs& inputs, Date night, const Stock& stock);

/// None unless both counts are known and there is a room.
std::optional<double> occupancy_of(std::optional<std::int64_t> available,
                                   std::optional<std::int64_t> total);

}  // namespace belvora::engine::rule::situation
