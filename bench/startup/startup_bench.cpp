/*
 * Runs the real program as a process of its own and measures its start, and its use of processor
 * and memory at rest. Both benchmarks first prepare a home folder with a filled database and saved
 * settings, by way of a first run of the program that has ended before the measured one is
 * launched.
 */
#include <benchmark/benchmark.h>
#include <time.h>

#include "support/program/program.h"
#include "support/town/seeded_town.h"

// The real program without a window, on a town of 300 rivals, 180 nights and 5 own houses.
namespace belvora::main {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kRepriced = "start: re-priced on the current rules";

struct ReferenceHome : test::Home {
  ReferenceHome() {
    const util::SystemClock clock;
    const test::SeededTown town(clock, {.houses = 300, .nights = 180});
    // Writes the seeded database out as one new file; SQLite refuses if the target already holds
    // data.
    town.execute(fmt::format("VACUUM INTO '{}'", (data_dir() / "belvora.db").string()));

    test::Program program(*this);
    json::Value settings = program.get("/api/config").json();
    settings["hotels"] = json::Value::array();
    for (int house = 1; house <= 5; ++house) {
      settings["hotels"].push_back(
          {{"name", fmt::format("Haus {}", house)},
           {"strategy", {{"sql", "SELECT date, room, median AS price FROM night"}}}});
    }
    std::ignore = program.post("/api/config", json::to_text(settings)).json();
    program.quit();
    // The setup run has logged too. With its logs gone, the re-pricing line that `at_rest` looks
    // for can only come from the program it measures.
    std::filesystem::remove_all(data_dir() / "logs");
  }
};

std::chrono::nanoseconds processor_time(const test::Program& program) {
  clockid_t clock{};
  timespec used{};
  // This clock counts the processor time of all threads of the process, and asking for it fails
  // once the process is gone.
  if (clock_getcpuclockid(static_cast<pid_t>(program.id()), &clock) != 0 ||
      clock_gettime(clock, &used) != 0) {
    throw std::runtime_error("the program has ended");
  }
  return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

/// What the process has written to and shares with no other.
double private_megabytes(const test::Program& program) {
  constexpr std::string_view kField = "Private_Dirty:";
  const std::string memory = test::read_file(fmt::format("/proc/{}/smaps_rollup", program.id()));
  // The kernel gives the figure in kB, and `stod` skips the blanks before it and stops at the
  // unit: 122880 kB becomes 120.
  return std::stod(memory.substr(memory.find(kField) + kField.size())) / 1024;
}

/// From the launch, loading of libraries included. The aim is 300 ms.
void start_until_the_api_listens(benchmark::State& state) {
  const ReferenceHome home;
  for (auto _ : state) {
    const auto launched = Clock::now();
    test::Program program(home);
    // The clock is read once the port is known, and the program quits after that, so its shutdown
    // is not counted.
    program.port();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - launched).count());
    program.quit();
  }
}

/// The aims are 0.5 % of a core and 120 MB.
void at_rest(benchmark::State& state) {
  constexpr auto kSpan = 20s;
  const ReferenceHome home;
  test::Program program(home);
  if (!home.logs(kRepriced)) throw std::runtime_error("the program has not priced the town");
  // Lets the work that follows the first pricing settle before the processor time is first read.
  std::this_thread::sleep_for(2s);

  const auto before = processor_time(program);
  for (auto _ : state) std::this_thread::sleep_for(kSpan);
  // 100 ms of processor time within the 20 s come to 0.5 percent.
  state.counters["percent_of_a_core"] = 100.0 * (processor_time(program) - before) / kSpan;
  state.counters["private_mb"] = private_megabytes(program);
  program.quit();
}

BENCHMARK(start_until_the_api_listens)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// The share is worked out over a single span, so it holds for one iteration only; two would double
// it.
BENCHMARK(at_rest)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace belvora::main
