/*
 * Prepares planned changes for one house's write and sorts its result into the report.
 * ready_to_send compares a change with the grid just read and judges it anew, item_of gives it the
 * form that the session takes, and record_outcome and missing_rate_notes match the outcome back to
 * the changes sent.
 */
#include "pms/sending.h"

#include <algorithm>
#include <limits>

#include "pms/plan.h"
#include "util/text.h"

namespace belvora::pms {
namespace {

/// Of the unit's occupancy, or else of the lowest that has a price.
std::optional<Cents> current_unit_price(const Grid& grid, const UnitTarget& unit, Date night) {
  const std::string category = category_key(unit.category);
  if (const auto own = grid.prices.find({category, night, unit.guests}); own != grid.prices.end()) {
    return own->second;
  }
  using Limits = std::numeric_limits<std::int64_t>;
  // The bounds span all occupancies of this category and night, lowest first. For a unit of 3
  // guests where the grid shows prices for 2 and 4, the price for 2 is taken. If both bounds meet,
  // there is no price at all.
  const auto lowest = grid.prices.lower_bound({category, night, Limits::min()});
  if (lowest == grid.prices.upper_bound({category, night, Limits::max()})) return std::nullopt;
  return lowest->second;
}

std::optional<Cents> current_price(const Grid& grid, const Change& change) {
  if (change.unit) return current_unit_price(grid, *change.unit, change.date);
  const auto cell = std::ranges::find_if(grid.cells, [&](const NightPrice& shown) {
    return shown.night == change.date && shown.room_class == change.room_class;
  });
  return cell == grid.cells.end() ? std::nullopt : std::optional(cell->price);
}

}  // namespace

Change ready_to_send(Change change, const Grid& grid, const config::HotelConfig& hotel,
                     const config::PmsConfig& limits) {
  // Rounding comes first, since it can carry a price across a limit that the planned price still
  // kept.
  change.to = 1_eur * util::round_to(change.to.euros());
  change.from = current_price(grid, change);
  // Overwrites any earlier verdict, so pass in only changes that the plan did not block. The step
  // is measured from the price that the pricing pass knew, and from the grid's price only if that
  // is missing.
  change.blocked = change.unit || change.by_hand
                       ? judge_hand_price(change.to)
                       : judge_change(change.to, change.reference ? change.reference : change.from,
                                      change.room_class, hotel, limits);
  return change;
}

NightPrice item_of(const Change& change) {
  NightPrice item{.night = change.date, .price = change.to, .room_class = change.room_class};
  if (change.unit) item.unit = {category_key(change.unit->category), change.unit->guests};
  return item;
}

// Adds to what earlier houses left in `report`. Matching works by rebuilding each item with
// item_of, the function that also made the items sent, so both must keep using it.
void record_outcome(const std::vector<Change>& sent, const WriteOutcome& outcome, Report& report) {
  report.unchanged += outcome.unchanged;
  report.derived += outcome.derived;
  for (const Change& change : sent) {
    const NightPrice item = item_of(change);
    const auto failure =
        std::ranges::find(outcome.failed, item, &std::pair<NightPrice, std::string>::first);
    // A failure wins over an entry in `written`. A change found in neither list gets no entry of
    // its own.
    if (failure != outcome.failed.end()) {
      report.failed.push_back({change, failure->second});
    } else if (std::ranges::find(outcome.written, item) != outcome.written.end()) {
      report.written.push_back(change);
    }
  }
}

std::vector<std::string> missing_rate_notes(const std::vector<Change>& sent,
                                            const WriteOutcome& outcome) {
  std::vector<std::string> notes;
  for (const RoomClass room_class : outcome.missing_classes) {
    notes.push_back(fmt::format(
        "das Hotelprogramm führt keine Zimmerart für {} — diese Preise wurden nicht übertragen.",
        short_text(room_class)));
  }
  for (const std::string& category : outcome.missing_categories) {
    // Only the first unit of a category is ever sent.
    const auto change = std::ranges::find_if(sent, [&](const Change& candidate) {
      // The missing categories are compared in the form of category_key, in which item_of sent
      // them.
      return candidate.unit && category_key(candidate.unit->category) == category;
    });
    notes.push_back(fmt::format(
        "das Hotelprogramm führt keine Kategorie „{}“ — die Preise für {} wurden nicht übertragen.",
        category, change == sent.end() ? "diese Zimmerart" : change->unit->name));
  }
  return notes;
}

}  // namespace belvora::pms
