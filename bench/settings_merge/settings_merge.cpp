/*
 * Measures how a three-way merge of settings documents grows with the number of hand-set prices,
 * fitting a complexity to three sizes.
 */
#include <benchmark/benchmark.h>

#include "shared/doc.h"
#include "shared/merge.h"

namespace belvora::shared {
namespace {

/// Every `step`-th price is raised.
json::Value hand_prices(std::int64_t count, std::int64_t step) {
  Doc doc;
  for (std::int64_t i = 1; i <= count; ++i) {
    doc.manual_prices.push_back({.id = fmt::format("hotel-sonne|{}|dz", Date() + i),
                                 .price = i % step == 0 ? 99_eur : 89_eur});
  }
  return doc.to_value();
}

void merge_hand_prices(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  // No number up to `count` divides by `count + 1`, so the base has no raised price. Price 2 is
  // then raised by ours alone, 3 by theirs alone, and 6 by both alike.
  const json::Value base = hand_prices(count, count + 1);
  const json::Value ours = hand_prices(count, 2);
  const json::Value theirs = hand_prices(count, 3);
  for (auto _ : state) benchmark::DoNotOptimize(merge_documents(base, ours, theirs, Prefer::kOurs));
  state.SetComplexityN(count);
}

BENCHMARK(merge_hand_prices)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace belvora::shared
