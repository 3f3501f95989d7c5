/*
 * Compares how fast the status route answers on an idle server and on a busy one. The same
 * sampling runs twice: first alone, then with many waiting requests open and a thread that
 * re-prices without pause. The idle figure has to come first, since the load lasts to the end of
 * the round.
 */
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using Stopwatch = std::chrono::steady_clock;

constexpr int kSamples = 2000;
constexpr int kLongPolls = 200;

double median_microseconds(const test::TestServer& api) {
  const std::string request = test::request_text("GET", "/api/status?t=" + api.endpoint.token);
  // One connection serves all samples, so connecting is not part of any time.
  test::Connection connection(api.endpoint.port);
  std::vector<Stopwatch::duration> times;
  for (int i = 0; i < kSamples; ++i) {
    const auto began = Stopwatch::now();
    connection.send(request);
    if (connection.receive().status != 200) throw std::runtime_error("no status");
    times.push_back(Stopwatch::now() - began);
  }
  // A full sort is not needed: this only puts the value at index 1000 of 2000 in its place.
  std::ranges::nth_element(times, times.begin() + kSamples / 2);
  return std::chrono::duration<double, std::micro>(times[kSamples / 2]).count();
}

/// With long polls open and a pass running, `ratio` is to stay at or below 3.
void status_under_load(benchmark::State& state) {
  test::TestServer api({.market = test::TownSize{.houses = 300, .nights = 180}});
  for (int house = 0; house < 5; ++house) api.add_hotel(fmt::format("house-{}", house));

  for (auto _ : state) {
    const double idle = median_microseconds(api);

    std::vector<test::Connection> polls;
    polls.reserve(kLongPolls);
    for (int i = 0; i < kLongPolls; ++i) polls.push_back(api.begin("GET", "/api/wait?rev=999999"));
    // Leaving the scope asks this thread to stop and joins it, after the pass it is in. Being
    // declared last, it ends before the polls are closed.
    const std::jthread passes([&](const std::stop_token& stop) {
      while (!stop.stop_requested()) test::must(api.engine.reprice_latest(api.settings));
    });
    const double loaded = median_microseconds(api);

    state.counters["idle_us"] = idle;
    state.counters["loaded_us"] = loaded;
    state.counters["ratio"] = loaded / idle;
  }
}

BENCHMARK(status_under_load)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace belvora::server
