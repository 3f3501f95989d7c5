#include <cstdint>
#include <cstdlib>
#include <vector>

#include "json/value.h"
#include "pms/gastrix/answers.h"
#include "pms/gastrix/structure.h"
#include "pms/gastrix/window.h"
#include "util/cents.h"

using namespace belvora;
using namespace belvora::pms::gastrix;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void read_windows(std::vector<RawWindow> raws) {
  std::vector<Window> windows;
  for (auto& raw : raws) {
    const Date start = raw.dates.empty() ? Date() : day_of(raw.dates.front()).value_or(Date());
    auto window = window_from_raw(std::move(raw), start);
    if (!window) continue;
    check(!window->dates.empty() && window->start() == start);
    for (const auto& row : window->rates) check(row.days.size() == window->dates.size());
    for (const auto& row : window->avail) check(row.free.size() == window->dates.size());
    for (const Date night : window->dates) {
      for (const auto& row : window->rates) {
        if (row.rate_id) static_cast<void>(price_at(*window, *row.rate_id, night));
      }
    }
    windows.push_back(*std::move(window));
  }
  if (windows.empty()) return;
  static_cast<void>(shows_closed_boxes(windows));
  const pms::Grid grid = grid_of(windows, pms::Scope::whole_account());
  check(grid.from <= grid.last);
  for (const auto& cell : grid.cells) check(cell.price > 0_ct);
  for (const auto& [key, price] : grid.prices) check(price > 0_ct);
  for (const auto& [key, free] : grid.free) check(free >= 0);
}

}  // namespace

// Any answer of the hotel system's page scripts (the structure, the price pages, a write, a
// setting) is read or refused without a crash. A price page that is read has one cell per night in
// every row, and the grid built from the pages holds only prices above 0 and no negative free
// rooms.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = json::parse({reinterpret_cast<const char*>(data), size});
  if (!value) return 0;
  if (const auto raw = json::from_value<RawObjects>(*value)) {
    static_cast<void>(objects_from_raw(*raw));
  }
  if (auto batch = json::from_value<RawBatch>(*value)) read_windows(std::move(batch->windows));
  if (auto write = json::from_value<RawWrite>(*value); write && write->window) {
    read_windows({*std::move(write->window)});
  }
  static_cast<void>(json::from_value<RawSetting>(*value));
  return 0;
}
