#include <chrono>

#include <benchmark/benchmark.h>

#include "browser/cdp/tab.h"
#include "json/value.h"
#include "support/collect/collecting_computer.h"
#include "support/paths.h"
#include "support/testing.h"

namespace belvora::collect {
namespace {

namespace cdp = browser::cdp;
using namespace std::chrono_literals;
using test::must;

constexpr std::uint16_t kNights = 180;

constexpr std::string_view kBareScript = R"((async (nights) => {
  for (const night of nights) {
    const list = `api/search?dest=-1995499&night=${night}&guests=2&currency=EUR`;
    for (let offset = 0; offset !== null; ) {
      offset = (await (await fetch(`${list}&offset=${offset}`)).json()).next_offset;
    }
  }
}))";

Task<> fetch_nights(cdp::Tab tab, std::vector<Date> nights) {
  must(co_await cdp::evaluate(tab, fmt::format("{}({})", kBareScript, json::to_text(nights)), 1h));
}

/// Starts the browser, fetches every night's list on as many tabs as a run has lanes, and closes
/// it.
Task<> fetch_bare(test::CollectingComputer& computer, const std::vector<Date>& nights) {
  const config::CollectionConfig settings = computer.settings.snapshot()->collection;
  const auto choice = co_await computer.launcher.choose(settings, {"market"});
  auto browser = must(co_await computer.launcher.launch(choice.value()));
  std::vector<Task<>> lanes;
  for (std::size_t lane = 0; lane < settings.fast_tabs; ++lane) {
    const auto tab = must(co_await cdp::open_tab(browser));
    must(co_await cdp::navigate(tab, computer.context.booking_url + "/search", 1min));
    std::vector<Date> share;
    for (auto i = lane; i < nights.size(); i += settings.fast_tabs) share.push_back(nights[i]);
    lanes.push_back(fetch_nights(tab, std::move(share)));
  }
  co_await runtime::all(std::move(lanes));
  co_await cdp::close_browser(std::move(browser));
}

double seconds_of(auto&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// A first run over the whole town of 300 houses with all nights near, from the trigger to the
/// stored prices. `times_bare` is to stay at 3 or below.
void collect_the_town(benchmark::State& state) {
  const test::Sandbox sandbox{"booking"};
  double bare = 0;
  double whole = 0;
  for (auto _ : state) {
    const test::TempDir folder;
    test::CollectingComputer computer(folder.path(), sandbox["booking"]);
    computer.set_up_hotel(kNights);
    std::vector<Date> nights;
    for (int lead = 0; lead < kNights; ++lead) nights.push_back(computer.clock.today() + lead);

    // Neither side is to pay for making the browser's profile or for warming the site up.
    computer.runtime.block_on(fetch_bare(computer, nights));
    bare += seconds_of([&] { computer.runtime.block_on(fetch_bare(computer, nights)); });
    const double run = seconds_of([&] {
      if (computer.run({Trigger::kNight, nights, true}).nights_landed != kNights) {
        state.SkipWithError("not every night landed");
      }
    });
    whole += run;
    state.SetIterationTime(run);
  }
  state.counters["bare_s"] = {bare, benchmark::Counter::kAvgIterations};
  state.counters["times_bare"] = whole / bare;
}

BENCHMARK(collect_the_town)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace belvora::collect
