/*
 * Times the pricing of a whole reference town and sets it against a floor of bare work, a town
 * with four times the rivals, and previews of a single rule. The two towns share no clock or
 * settings. The ratios go into the label, and the whole pass is reported as the benchmark's time.
 */
#include <benchmark/benchmark.h>

#include "json/codec.h"
#include "support/reference/floor.h"
#include "support/reference/reference_town.h"

namespace belvora::engine {
namespace {

using test::must;
using test::time_of;

struct ReferenceTown {
  explicit ReferenceTown(int rivals)
      : town(clock, {.houses = rivals, .nights = test::kReferenceMarket.nights}) {}

  // The order of these members matters, as they are built from top to bottom: the town takes the
  // clock, and the settings are worked out from the town and its engine.
  test::ManualClock clock;
  test::PricedTown town;
  config::Config settings = test::price_reference_houses(town, town.engine);
};

/// With the writing of its answer.
void preview(ReferenceTown& reference, int surcharge) {
  const auto shown = must(reference.town.engine.preview_rule(reference.settings, "house-0",
                                                             test::reference_rule(0, surcharge)));
  // A rule that leaves nights without a price would make the timing meaningless, so it counts as a
  // failure.
  if (shown.outcome.unpriced > 0) {
    must<void>(fail("the rule left nights unpriced: {}", util::join(shown.outcome.errors, " ")));
  }
  benchmark::DoNotOptimize(json::to_text(shown));
}

void pricing(benchmark::State& state) {
  ReferenceTown reference(test::kReferenceMarket.houses);
  ReferenceTown large(4 * test::kReferenceMarket.houses);
  const test::Floor bare(reference.town);
  for (auto _ : state) {
    const double floor = time_of([&] { bare.run(); });
    const double pass = time_of([&] { reference.town.price(reference.settings); });
    const double large_pass = time_of([&] { large.town.price(large.settings); });
    int surcharge = 0;
    // Raises the surcharge from 0 to 1, which makes this an edited rule; the next line passes 1
    // again and so repeats it.
    const double edited = time_of([&] { preview(reference, ++surcharge); });
    const double repeated = time_of([&] { preview(reference, surcharge); });

    state.SetIterationTime(pass / 1000);
    state.SetLabel(
        fmt::format("\n  floor {:.1f} ms"
                    "\n  whole pass {:.1f} ms: {:.2f} times the floor (at most 4)"
                    "\n  four times the rivals {:.1f} ms: {:.2f} times the pass (at most 5)"
                    "\n  preview of an edited rule {:.1f} ms: {:.2f} times the floor (at most 2)"
                    "\n  the same preview again {:.1f} ms: {:.2f} times the floor (at most 0.5)",
                    floor, pass, pass / floor, large_pass, large_pass / pass, edited,
                    edited / floor, repeated, repeated / floor));
  }
}

BENCHMARK(pricing)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace belvora::engine
