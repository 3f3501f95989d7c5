#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/rooms.h"
#include "json/fields.h"
#include "model/recommendation.h"

/// One night of a house on the board.
namespace belvora::views::board {

/// One room class. A default one is that of a night which nothing has priced.
struct Cell {
  /// The IST and the SOLL.
  std::optional<Cents> own;
  std::optional<Cents> target;
  model::PriceAction action = model::PriceAction::kKeep;
  Cents delta;
  /// Never negative.
  Cents opp;
  double conf = 0;
  model::Severity sev = model::Severity::kGreen;
  std::optional<Cents> cheapest;
  std::optional<Cents> median;
  std::int64_t n = 0;
  /// Of the own price, in the scope that was asked for.
  std::optional<std::int64_t> rank;
  std::optional<std::string> why;
  bool sold_out = false;
  /// The house has rooms of the class.
  bool sells = false;
  model::PriceBasis basis = model::PriceBasis::kUnpriced;
  std::optional<std::int64_t> avail;
  std::optional<std::int64_t> total;
  std::optional<double> expected_occ;

  // The target's `model::Standing`.
  std::optional<std::string> reference;
  std::optional<std::int64_t> ref_rank;
  std::optional<std::int64_t> ref_n;
  bool ref_certain = true;
  std::optional<std::string> ref_scope;
  std::optional<Cents> goal;
  std::optional<std::string> goal_label;
  std::optional<std::string> limit;
  std::optional<std::int64_t> ladder;

  /// At the target: of the rooms sold, of those expected to sell, and of all.
  std::optional<Cents> rev_booked;
  std::optional<Cents> rev_expected;
  std::optional<Cents> rev_full;
  /// The price set by hand, and the one that the rule gave.
  std::optional<Cents> manual;
  std::optional<Cents> rule;

  static constexpr auto fields() {
    using json::field;
    using C = Cell;
    return json::record(
        "Cell", field("own", &C::own), field("target", &C::target), field("action", &C::action),
        field("delta", &C::delta), field("opp", &C::opp), field("conf", &C::conf),
        field("sev", &C::sev), field("cheapest", &C::cheapest), field("median", &C::median),
        field("n", &C::n), field("rank", &C::rank), field("why", &C::why),
        field("sold_out", &C::sold_out), field("sells", &C::sells), field("basis", &C::basis),
        field("avail", &C::avail), field("total", &C::total),
        field("expected_occ", &C::expected_occ), field("reference", &C::reference),
        field("ref_rank", &C::ref_rank), field("ref_n", &C::ref_n),
        field("ref_certain", &C::ref_certain), field("ref_scope", &C::ref_scope),
        field("goal", &C::goal), field("goal_label", &C::goal_label), field("limit", &C::limit),
        field("ladder", &C::ladder), field("rev_booked", &C::rev_booked),
        field("rev_expected", &C::rev_expected), field("rev_full", &C::rev_full),
        field("manual", &C::manual), field("rule", &C::rule));
  }
};

/// One kind of unit.
struct UnitCell {
  std::string id;
  /// `manual`, else `rule`.
  std::optional<Cents> target;
  /// The base class's target, which `rule` derives from.
  std::optional<Cents> base;
  std::optional<config::UnitBound> held;
  std::optional<Cents> rev_full;
  std::optional<std::int64_t> avail;
  std::optional<Cents> manual;
  std::optional<Cents> rule;

  static constexpr auto fields() {
    using json::field;
    using U = UnitCell;
    return json::record("UnitCell", field("id", &U::id), field("target", &U::target),
                        field("base", &U::base), field("held", &U::held),
                        field("rev_full", &U::rev_full), field("avail", &U::avail),
                        field("manual", &U::manual), field("rule", &U::rule));
  }
};

struct CalendarMark {
  std::string label;
  std::string kind;
  double impact = 1;

  static constexpr auto fields() {
    using M = CalendarMark;
    return json::record("CalendarMark", json::field("label", &M::label),
                        json::field("kind", &M::kind), json::field("impact", &M::impact));
  }
};

struct BoardDay {
  Date date;
  std::int64_t lead = 0;
  Cell ez;
  Cell dz;
  Cell tz;
  double pressure = 0;
  double sold_out_ratio = 0;
  std::optional<std::string> event;
  /// The strongest entries first.
  std::vector<CalendarMark> calendar;
  /// A German sentence when the market is unusual for the weekday.
  std::optional<std::string> signal;
  /// The night's newest successful read.
  std::optional<UtcTime> checked_at;
  /// In the order of the house's units.
  std::vector<UnitCell> units;

  /// Sunday 0 to Saturday 6.
  [[nodiscard]] std::size_t dow() const { return static_cast<std::size_t>(date.iso_weekday() % 7); }
  [[nodiscard]] std::array<const Cell*, 3> cells() const { return {&ez, &dz, &tz}; }
  /// The double room's for any class but the single and the triple.
  [[nodiscard]] const Cell& cell_of(RoomClass room_class) const {
    if (room_class == RoomClass::kSingle) return ez;
    return room_class == RoomClass::kTriple ? tz : dz;
  }

  static constexpr auto fields() {
    using json::field;
    using D = BoardDay;
    return json::record("BoardDay", field("date", &D::date), json::computed("dow", &D::dow),
                        field("lead", &D::lead), field("ez", &D::ez), field("dz", &D::dz),
                        field("tz", &D::tz), field("pressure", &D::pressure),
                        field("sold_out_ratio", &D::sold_out_ratio), field("event", &D::event),
                        field("calendar", &D::calendar), field("signal", &D::signal),
                        field("checked_at", &D::checked_at), field("units", &D::units));
  }
};

}  // namespace belvora::views::board
