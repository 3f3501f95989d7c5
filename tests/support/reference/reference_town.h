#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

#include "support/pricing/priced_town.h"

/// The town on which the benchmarks measure.
namespace belvora::test {

inline constexpr TownSize kReferenceMarket{.houses = 300, .nights = 180};

/// The rule of the own house with that number, from 0. Three headers make three comparison markets.
std::string reference_rule(int house, int surcharge = 0);

/// Gives the settings of five own houses, "house-0" and up, which then have a price and a stock on
/// every night and have been priced twice.
config::Config price_reference_houses(SeededTown& town, engine::Engine& engine);

/// The median of several runs, in milliseconds.
double time_of(auto&& work) {
  std::array<double, 7> times{};
  for (double& time : times) {
    const auto started = std::chrono::steady_clock::now();
    work();
    const auto taken = std::chrono::steady_clock::now() - started;
    time = std::chrono::duration<double, std::milli>(taken).count();
  }
  std::ranges::sort(times);
  return times[times.size() / 2];
}

}  // namespace belvora::test
