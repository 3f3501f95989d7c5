#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pms/adapter.h"
#include "pms/gastrix/answers.h"

namespace belvora::pms::gastrix {

/// YYYYMMDD, as addresses and field names spell a night.
std::string page_key(Date night);
std::optional<Date> day_of(std::string_view key);

/// One category at one occupancy.
struct RateRow {
  std::string category_code;
  std::string category_name;
  std::optional<RoomClass> room_class;
  std::int64_t occupancy = 0;
  /// None for a rate that cannot be written.
  std::optional<std::string> rate_id;
  /// One for each of the window's `dates`.
  std::vector<RawPrice> days;
};

/// One day-price page: a run of nights whose length Gastrix decides.
struct Window {
  /// Never empty.
  std::vector<Date> dates;
  std::vector<RateRow> rates;
  /// Each with one count for each of `dates`.
  std::vector<RawAvail> avail;
  /// The page has a price field.
  bool editable = false;

  [[nodiscard]] Date start() const { return dates.front(); }
};

/// Fails unless the page was readable and begins at `start`.
Result<Window> window_from_raw(RawWindow raw, Date start);

/// Without the rows of other houses.
Window narrow_window(Window window, const Scope& scope);

/// The row's room class if it sells that at its normal occupancy, a double room to two.
std::optional<RoomClass> base_class_of(const RateRow& row);

/// An empty cell when the page has no such rate or night.
RawPrice cell_at(const Window& window, std::string_view rate_id, Date night);
std::optional<Cents> price_at(const Window& window, std::string_view rate_id, Date night);

/// The writable rows that sell `item`, the one that fits it best first.
std::vector<const RateRow*> candidate_rows(const Window& window, const NightPrice& item);

bool shows_closed_boxes(std::span<const Window> windows);

/// What the pages, of which there is at least one, hold for `scope`.
Grid grid_of(std::span<const Window> windows, const Scope& scope);

}  // namespace belvora::pms::gastrix
