/*
 * Measures how long the server takes to answer a request for the board, against a floor of bare
 * work on the same seeded town. One round times the floor, then a fetch right after a bump of the
 * change revision, then a fetch with no bump in between, so the order decides which answer counts
 * as cached.
 */
#include <benchmark/benchmark.h>

#include "support/reference/floor.h"
#include "support/reference/reference_town.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using test::time_of;

/// From the request to the last byte of the answer, whose size it gives.
std::size_t fetch_board(const test::TestServer& api) {
  const auto reply = api.get("/api/board");
  if (reply.status != 200) throw std::runtime_error(reply.refusal());
  return reply.body.size();
}

void board(benchmark::State& state) {
  test::TestServer api({.market = test::kReferenceMarket});
  api.settings.replace(test::price_reference_houses(api.seeded, api.engine));
  const test::Floor bare(api.seeded);
  for (auto _ : state) {
    const double floor = time_of([&] { bare.run(); });
    const double fresh = time_of([&] {
      api.signals.change_revision.bump();
      fetch_board(api);
    });
    const double cached = time_of([&] { fetch_board(api); });

    // The measured times are in milliseconds but the library wants seconds: 50 ms is handed over
    // as 0.05.
    state.SetIterationTime(fresh / 1000);
    // The size comes from one more fetch, outside the timings.
    state.SetLabel(
        fmt::format("\n  floor {:.1f} ms"
                    "\n  fresh board of {} KiB {:.1f} ms: {:.2f} times the floor (at most 1)"
                    "\n  cached board {:.1f} ms",
                    floor, fetch_board(api) / 1024, fresh, fresh / floor, cached));
  }
}

BENCHMARK(board)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace belvora::server
