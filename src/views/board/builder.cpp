/*
 * Builds the houses of a board from the database. `Builder::read` loads what the houses share;
 * `property_of` then merges one house's rows for the three room classes into nights, adds its
 * units and sums up the result. Data flows from row to `Cell`, from the base class's cell to
 * `UnitCell`, and from both into the totals, so these steps must keep their order. Only a failed
 * read of the market view fails the board; the other reads fall back to empty values.
 */
#include "views/board/builder.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "config/strategy/describe.h"
#include "logging/log.h"
#include "logging/or_empty.h"
#include "store/queries/calendar.h"
#include "store/queries/holdings.h"
#include "store/queries/hotels.h"
#include "store/queries/pass.h"
#include "store/queries/progress.h"
#include "store/queries/results.h"
#include "util/lookup.h"
#include "views/board/texts.h"

namespace belvora::views::board {
namespace {

namespace queries = store::queries;
using config::HotelConfig;

// The upper limit of calendar entries kept for one night.
constexpr std::size_t kMostMarks = 4;

// Drops the error without a message, so a failed read looks the same as one that found nothing.
template <typename T>
T or_empty(Result<T> read) {
  return read ? *std::move(read) : T{};
}

/// The target, when there is one to earn money with.
std::optional<Cents> selling_price(const Cell& cell) {
  // An empty optional never compares greater than a value, so a missing, zero or negative target
  // all give nothing.
  return cell.target > Cents() ? cell.target : std::nullopt;
}

// Called only for rows that have a standing; other cells keep their defaults, with `ref_certain`
// true.
void add_standing(Cell& cell, const model::Standing& standing) {
  cell.reference = standing.reference;
  cell.ref_rank = standing.rank;
  cell.ref_n = standing.of_n;
  cell.ref_certain = standing.certain;
  cell.ref_scope = standing.scope;
  cell.goal = standing.goal;
  cell.goal_label = standing.goal_label;
  cell.limit = standing.limit;
  cell.ladder = standing.ladder;
}

/// The hotel system's number of rooms holds over the one in the settings.
void add_revenue(Cell& cell, std::int64_t configured_rooms) {
  const auto price = selling_price(cell);
  // The comparison is false for an empty optional, so a total that is missing or below 1 falls
  // back to the settings and is never dereferenced.
  const std::int64_t rooms = cell.total >= 1 ? *cell.total : configured_rooms;
  if (!price || rooms <= 0) return;
  cell.rev_full = *price * rooms;
  // Without availability only the full revenue is known. The other two stay empty, and
  // `revenue_within` leaves such a cell out of its booked and expected sums.
  if (!cell.avail) return;

  // An oversold night, with negative availability, counts as fully booked, and more free rooms
  // than exist count as none booked. `rooms` is above 0 here, so the bounds of the clamp are in
  // order.
  const std::int64_t booked = rooms - std::clamp<std::int64_t>(*cell.avail, 0, rooms);
  auto expected = static_cast<double>(booked);
  if (cell.expected_occ && std::isfinite(*cell.expected_occ)) {
    // The expectation never falls below what is booked nor rises above the house. With 10 rooms
    // and 4 free, 6 are booked: an occupancy of 0.8 gives 8, 0.5 stays at 6, and 1.3 is cut to 10.
    expected = std::max(expected, static_cast<double>(rooms) * std::min(*cell.expected_occ, 1.0));
  }
  cell.rev_booked = *price * booked;
  cell.rev_expected = price->scaled(expected);
}

// Unknown availability does not count as sold out, and a negative opportunity becomes zero. For a
// price set by hand the row's target is that price, so it also fills `manual`; `rule` takes the
// target when the row has no separate rule price. `add_revenue` comes last because it reads the
// finished cell.
Cell cell_from_row(const CalendarRow& row, const HotelConfig& house, RoomClass room_class) {
  Cell cell{.own = row.own,
            .target = row.target,
            .action = row.action.value_or(model::PriceAction::kKeep),
            .delta = row.delta,
            .opp = std::max(row.opportunity, Cents()),
            .conf = row.confidence,
            .sev = row.severity,
            .cheapest = row.cheapest,
            .median = row.median,
            .n = row.n,
            .rank = row.rank,
            .why = row.reason,
            .sold_out = row.available && *row.available <= 0,
            .sells = house.offers_class(room_class),
            .basis = row.basis.value_or(model::PriceBasis::kUnpriced),
            .avail = row.available,
            .total = row.total,
            .expected_occ = row.expected_occupancy,
            .manual = row.basis == model::PriceBasis::kHand ? row.target : std::nullopt,
            .rule = row.rule_price ? row.rule_price : row.target};
  if (row.standing) add_standing(cell, *row.standing);
  add_revenue(cell, house.rooms_of(room_class));
  return cell;
}

// The rule price is worked out even when a hand price overrides it, so both can be shown. Without
// a base price there is no rule price, but a hand price still gives a target.
UnitCell unit_cell(const config::UnitConfig& unit, const BoardDay& day, std::optional<Cents> manual,
                   std::optional<std::int64_t> available) {
  UnitCell cell{.id = unit.id,
                .base = selling_price(day.cell_of(unit.base)),
                .avail = available,
                .manual = manual};
  if (cell.base) {
    const auto derived = unit.price_from_base(*cell.base);
    cell.rule = derived.price;
    cell.held = derived.held;
  }
  cell.target = manual ? manual : cell.rule;
  if (cell.target && unit.count > 0) cell.rev_full = *cell.target * unit.count;
  return cell;
}

// `full` takes in every known full revenue, units included. The booked and expected sums cover
// only cells that know all three figures, and `full_known` covers the same cells, so it is the one
// to compare them with. Take two cells with full revenues of 1000 and 500, of which only the first
// knows its bookings, 600: `full` is 1500 from 2 counted, `booked` 600 and `full_known` 1000 from
// 1 known.
Revenue revenue_within(std::int64_t window, std::span<const BoardDay> days) {
  Revenue sum{.days = window};
  const auto count = [&](const std::optional<Cents>& full) {
    if (!full) return;
    sum.full += *full;
    ++sum.counted;
  };
  for (const BoardDay& day : days) {
    // Stopping here relies on days sorted by lead. A window of 7 takes leads 0 to 6.
    if (day.lead >= window) break;
    for (const UnitCell& unit : day.units) count(unit.rev_full);
    for (const Cell* cell : day.cells()) {
      count(cell->rev_full);
      if (!cell->rev_full || !cell->rev_booked || !cell->rev_expected) continue;
      sum.booked += *cell->rev_booked;
      sum.expected += *cell->rev_expected;
      sum.full_known += *cell->rev_full;
      ++sum.known;
    }
  }
  return sum;
}

// `urgent` and `sold_out_nights` count nights, not cells: two red classes in one night add 1.
void add_totals(BoardProperty& property, std::int64_t days) {
  const auto is_red = [](const Cell* cell) { return cell->sev == model::Severity::kRed; };
  for (const BoardDay& day : property.days) {
    for (const Cell* cell : day.cells()) property.opportunity += cell->opp;
    if (std::ranges::any_of(day.cells(), is_red)) ++property.urgent;
    if (std::ranges::any_of(day.cells(), &Cell::sold_out)) ++property.sold_out_nights;
  }
  // A window is cut to the board's length, so on a board of 14 days the three windows are 7, 14
  // and 14.
  const auto first = [&](std::int64_t window) {
    return revenue_within(std::min(window, days), property.days);
  };
  property.revenue = {first(7), first(30), first(days)};
}

std::vector<RoomInfo> room_infos(std::span<const config::RoomConfig> rooms) {
  std::vector<RoomInfo> infos;
  for (const auto& room : rooms) {
    if (room.count <= 0) continue;
    infos.push_back({.room_class = room.room_class,
                     .guests = config::guests_of_class(room.room_class),
                     .count = room.count,
                     .beds = room.beds,
                     .beds_de = beds_de(room.beds)});
  }
  return infos;
}

// Empty when the house has no key, the read fails, or no listing is found.
std::optional<double> review_score_of(sqlite::Connection& db, const HotelConfig& house) {
  const auto key = house.booking_key();
  const auto listing = key ? or_empty(queries::hotel_by_key(db, *key)) : std::nullopt;
  return listing ? listing->review_score : std::nullopt;
}

}  // namespace

Result<Builder> Builder::read(sqlite::Connection& db, const market::Town& town,
                              const Extent& extent,
                              std::vector<model::Recommendation> recommendations) {
  Builder builder(town, extent);
  const Date last = builder.last_night();
  builder.view_ =
      BV_TRY(queries::current_market_view(db, extent.scope, std::move(recommendations)));
  builder.last_checks_ = BV_OR_EMPTY(queries::last_checks(db, extent.today, last),
                                     "last-checked timestamps unavailable");
  builder.hand_prices_ =
      BV_OR_EMPTY(queries::load_hand_prices(db), "the prices set by hand could not be read");
  for (const auto& entry : or_empty(queries::calendar_days(db, extent.today, last))) {
    auto& marks = builder.marks_[entry.date];
    // Keeps the first entries in the order of the query, so the strongest survive only if it lists
    // them first.
    if (marks.size() < kMostMarks) marks.push_back({entry.label, entry.kind, entry.impact});
  }
  return builder;
}

BoardProperty Builder::property_of(sqlite::Connection& db, const HotelConfig& house) const {
  BoardProperty property{.key = house.key(),
                         .name = house.name,
                         .area = house.area,
                         .review_score = review_score_of(db, house),
                         .rooms = room_infos(house.rooms),
                         .days = nights_of(house)};
  if (house.area) {
    property.area_name = config::strategy::area_label(*house.area, town_->town_areas());
  }
  for (const auto& unit : house.units) {
    property.units.push_back(
        {unit, unit_rule_de(unit), config::unit_kind_label(unit.kind), beds_de(unit.beds)});
  }
  // The units must be in before the totals, which add up their full revenue too.
  add_units(db, house, property.days);
  add_market_notes(property.days, town_->current_city().label);
  add_totals(property, extent_.days);
  return property;
}

// A night exists as soon as one class has a row for it. The map merges the classes and yields the
// nights in date order, which `revenue_within` needs.
std::vector<BoardDay> Builder::nights_of(const HotelConfig& house) const {
  std::map<Date, BoardDay> by_date;
  const auto add_class = [&](RoomClass room_class, Cell BoardDay::* cell) {
    for (const auto& row : join_rows(view_, house.key(), room_class, extent_.today, extent_.days)) {
      // The first class with a row for the date supplies the fields of the whole night; later ones
      // fill only their own cell. A class without a row keeps the unpriced cell.
      if (!by_date.contains(row.date)) by_date.emplace(row.date, night_of(row, house));
      by_date[row.date].*cell = cell_from_row(row, house, room_class);
    }
  };
  add_class(RoomClass::kSingle, &BoardDay::ez);
  add_class(RoomClass::kDouble, &BoardDay::dz);
  add_class(RoomClass::kTriple, &BoardDay::tz);

  std::vector<BoardDay> days;
  days.reserve(by_date.size());
  for (auto& [date, day] : by_date) days.push_back(std::move(day));
  return days;
}

/// With its cells still unpriced.
BoardDay Builder::night_of(const CalendarRow& row, const HotelConfig& house) const {
  return {.date = row.date,
          .lead = row.lead_days,
          .ez = {.sells = house.offers_class(RoomClass::kSingle)},
          .dz = {.sells = house.offers_class(RoomClass::kDouble)},
          .tz = {.sells = house.offers_class(RoomClass::kTriple)},
          .pressure = row.pressure,
          .sold_out_ratio = row.sold_out_ratio,
          .event = row.event,
          .calendar = util::value_in(marks_, row.date).value_or(std::vector<CalendarMark>()),
          .checked_at = util::value_in(last_checks_, row.date)};
}

// Reads the stock of all nights in one query and then looks it up by date and unit. Each night
// gets one cell per unit, in the order of the settings, even when neither stock nor a hand price
// is known. Cells are appended, so it must run once per list of days.
void Builder::add_units(sqlite::Connection& db, const HotelConfig& house,
                        std::vector<BoardDay>& days) const {
  const std::string key = house.key();
  std::map<std::pair<Date, std::string>, std::int64_t> stock;
  for (const auto& row : or_empty(queries::unit_inventory(db, key, extent_.today, last_night()))) {
    stock[{row.stay_date, row.unit_id}] = row.available;
  }
  for (BoardDay& day : days) {
    for (const auto& unit : house.units) {
      const auto manual = util::value_in(hand_prices_, {key, day.date.text(), unit.id});
      day.units.push_back(unit_cell(unit, day, manual, util::value_in(stock, {day.date, unit.id})));
    }
  }
}

}  // namespace belvora::views::board
