#pragma once

#include <span>
#include <vector>

#include "util/cents.h"

namespace belvora::engine::rule::plausible {

/// The cheapest of a night's ascending `prices` that are no real offer for a comparable room: a
/// bed in a shared room, a data error, anything below the house's `floor`. The scan ends at the
/// first price that looks real, and discards at most a tenth of a large market, or two prices.
std::vector<Cents> implausible_prices(std::span<const Cents> prices, Cents floor);

}  // namespace belvora::engine::rule::plausible
