/*
 * Converts raw day-price pages into windows, finds rows and cells in them, and merges them into a
 * grid. `window_from_raw` sets up what the rest relies on: at least one date, and exactly one
 * entry per date in each row, which is why later loops index by day without a check. `grid_of`
 * narrows a copy of each window to the scope and then collects class prices, category prices and
 * free rooms from it. Row pointers handed out here point into the window and last only as long as
 * its `rates` stay untouched.
 */
#include "pms/gastrix/window.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "pms/gastrix/room_words.h"
#include "util/text.h"
#include "util/words.h"

namespace belvora::pms::gastrix {
namespace {

constexpr std::string_view kReadOnlyNote =
    "die Tagespreise sind schreibgeschützt. In Gastrix unter Einstellungen → Raten steht "
    "„Preiskategorie“ auf „Tagespreise überschreiben“; mit „Tagespreise überschreiben + manuell“ "
    "lassen sie sich setzen";

/// By night and the word of the room class.
using ClassCells = std::map<std::pair<Date, std::string_view>, NightPrice>;

/// The rows of a room class, those at its normal occupancy first and otherwise in page order.
std::vector<const RateRow*> class_rows(const Window& window, RoomClass room_class) {
  std::vector<const RateRow*> rows;
  for (const RateRow& row : window.rates) {
    if (row.room_class == room_class) rows.push_back(&row);
  }
  // False sorts before true, hence the negation. The pointers lead into one vector, so comparing
  // them gives page order: a double room's rows for 1, 2 and 3 guests come out as 2, 1, 3.
  std::ranges::sort(rows, {},
                    [](const RateRow* row) { return std::pair(!base_class_of(*row), row); });
  return rows;
}

/// The rows of a unit's category: the one for its guests, then by occupancy.
std::vector<const RateRow*> unit_rows(const Window& window, const UnitRate& unit) {
  // A unit without a category has an empty key and gets no rows, rather than those whose code is
  // empty too.
  const std::string key = category_key(unit.category);
  std::vector<const RateRow*> rows;
  for (const RateRow& row : window.rates) {
    if (!key.empty() && category_key(row.category_code) == key) rows.push_back(&row);
  }
  // For a unit of 3 guests, rows for 1, 2, 3 and 4 come out as 3, 1, 2, 4.
  std::ranges::sort(rows, {}, [&](const RateRow* row) {
    return std::tuple(row->occupancy != unit.guests, row->occupancy, row);
  });
  return rows;
}

// Nights without a price, or with one of zero or less, are skipped and so never reach the grid.
void for_each_price(const Window& window, const RateRow& row, auto visit) {
  for (std::size_t day = 0; day < window.dates.size(); ++day) {
    const auto price = row.days[day].cents;
    if (price && *price > 0_ct) visit(window.dates[day], *price);
  }
}

// Only the best row of a class is used. A night on which that row has no price stays out, even if
// another row of the class has one. The same night in a later window replaces the earlier cell.
void add_class_cells(const Window& window, ClassCells& cells) {
  for (const RoomClass room_class : config::kPricedClasses) {
    const auto rows = class_rows(window, room_class);
    if (rows.empty()) continue;
    for_each_price(window, *rows.front(), [&](Date night, Cents price) {
      cells[{night, util::word_of(room_class)}] = {night, std::nullopt, price, room_class};
    });
  }
}

// Unlike the class cells, this keeps every occupancy, and also rows that cannot be written. Of two
// rows with the same category and occupancy, the later one's price stays.
void add_category_prices(const Window& window, Grid& grid) {
  for (const RateRow& row : window.rates) {
    const std::string category = category_key(row.category_code);
    for_each_price(window, row, [&](Date night, Cents price) {
      grid.prices[{category, night, row.occupancy}] = price;
    });
  }
}

void add_free_rooms(const Window& window, Grid& grid) {
  for (const RawAvail& row : window.avail) {
    const std::string category = category_key(row.code);
    const auto room_class = room_class_of(row.name, row.code);
    for (std::size_t day = 0; day < window.dates.size(); ++day) {
      // A missing count is unknown and is left out, whereas a negative one is stored as 0.
      if (!row.free[day]) continue;
      const auto free = std::max<std::int64_t>(*row.free[day], 0);
      grid.free[{category, window.dates[day]}] = free;
      if (room_class) grid.stock.push_back({window.dates[day], free, *room_class});
    }
  }
}

}  // namespace

std::string page_key(Date night) {
  return util::replace_all(night.text(), "-", "");
}

// The shape is checked first so that the substr positions exist. "20250301" is rewritten as
// "2025-03-01", and `parse_date` decides whether that is a date.
std::optional<Date> day_of(std::string_view key) {
  if (!util::has_shape(key, "00000000")) return std::nullopt;
  return util::parse_date(
      fmt::format("{}-{}-{}", key.substr(0, 4), key.substr(4, 2), key.substr(6)));
}

Result<Window> window_from_raw(RawWindow raw, Date start) {
  if (!raw.ok) {
    return fail("{}", raw.why.value_or(fmt::format("the prices from {} could not be read", start)));
  }
  Window window{.avail = std::move(raw.avail), .editable = raw.editable};
  for (const auto& key : raw.dates) {
    const auto night = day_of(key);
    if (!night) return fail("the day columns did not carry readable dates");
    window.dates.push_back(*night);
  }
  // The emptiness test must come first, because `start` reads the first date. A page that begins
  // on another night is refused, since its prices would be taken for the wrong request.
  if (window.dates.empty() || window.start() != start) {
    return fail("asked for the prices from {} and got {}", start,
                window.dates.empty() ? "nothing" : window.start().text());
  }

  // Short rows are padded with empty entries and long ones cut: with 14 dates and 12 counts, the
  // last two nights are unknown.
  for (RawAvail& row : window.avail) row.free.resize(window.dates.size());
  for (RawRate& rate : raw.rates) {
    rate.prices.resize(window.dates.size());
    // Worked out before the name and code are moved into the row below.
    const auto room_class = room_class_of(rate.category_name, rate.category_code);
    window.rates.push_back({std::move(rate.category_code), std::move(rate.category_name),
                            room_class, rate.occupancy, std::move(rate.rate_id),
                            std::move(rate.prices)});
  }
  return window;
}

Window narrow_window(Window window, const Scope& scope) {
  std::erase_if(window.rates,
                [&](const RateRow& row) { return !scope.contains(row.category_code); });
  std::erase_if(window.avail, [&](const RawAvail& row) { return !scope.contains(row.code); });
  return window;
}

// None has two causes: the occupancy is not the normal one, or the row has no known class.
std::optional<RoomClass> base_class_of(const RateRow& row) {
  const bool normal = row.occupancy == category_guests(row.category_name, row.category_code);
  return normal ? row.room_class : std::nullopt;
}

// A row without a rate id never matches, because an empty optional is unequal to any string.
RawPrice cell_at(const Window& window, std::string_view rate_id, Date night) {
  const auto column = std::ranges::find(window.dates, night);
  const auto row = std::ranges::find_if(
      window.rates, [&](const RateRow& rate) { return rate.rate_id == rate_id; });
  if (column == window.dates.end() || row == window.rates.end()) return {};
  return row->days[static_cast<std::size_t>(column - window.dates.begin())];
}

std::optional<Cents> price_at(const Window& window, std::string_view rate_id, Date night) {
  return cell_at(window, rate_id, night).cents;
}

std::vector<const RateRow*> candidate_rows(const Window& window, const NightPrice& item) {
  auto rows = item.unit ? unit_rows(window, *item.unit)
                        : class_rows(window, config::priced_class(item.room_class));
  // Erasing keeps the order, so the best writable row moves to the front.
  std::erase_if(rows, [](const RateRow* row) { return !row->rate_id; });
  return rows;
}

// Asks whether a box exists, ticked or not; a single one on any page is enough.
bool shows_closed_boxes(std::span<const Window> windows) {
  const auto has_box = [](const RateRow& row) {
    return std::ranges::any_of(row.days,
                               [](const RawPrice& day) { return day.closed.has_value(); });
  };
  return std::ranges::any_of(
      windows, [&](const Window& window) { return std::ranges::any_of(window.rates, has_box); });
}

Grid grid_of(std::span<const Window> windows, const Scope& scope) {
  // `from` and `editable` are taken from this page alone, while `last` is the latest night of all
  // pages.
  const Window& first = windows.front();
  Grid grid{.from = first.start(), .last = first.start(), .editable = first.editable};
  if (!grid.editable) grid.read_only = kReadOnlyNote;

  // Gathered in a map across all pages, so that a night shown on two of them yields one cell, and
  // the cells come out ordered by night.
  ClassCells cells;
  for (const Window& window : windows) {
    grid.last = std::max(grid.last, window.dates.back());
    const Window view = narrow_window(window, scope);
    add_class_cells(view, cells);
    add_category_prices(view, grid);
    add_free_rooms(view, grid);
  }
  for (const auto& [key, cell] : cells) grid.cells.push_back(cell);
  return grid;
}

}  // namespace belvora::pms::gastrix
