#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/strategy/header.h"
#include "json/fields.h"
#include "model/recommendation.h"

namespace belvora::engine {

/// How a rule ran: the errors and counters of its `rule::RuleResult`.
struct Outcome {
  std::vector<std::string> errors;
  std::vector<std::string> columns;
  std::uint64_t rows = 0;
  std::uint64_t priced = 0;
  std::uint64_t unpriced = 0;
  std::uint64_t held = 0;
  std::uint64_t ms = 0;
  std::uint64_t uncertain = 0;

  static constexpr auto fields() {
    using json::field;
    using O = Outcome;
    return json::record("Outcome", field("errors", &O::errors), field("columns", &O::columns),
                        field("rows", &O::rows), field("priced", &O::priced),
                        field("unpriced", &O::unpriced), field("held", &O::held),
                        field("ms", &O::ms), field("uncertain", &O::uncertain));
  }
};

/// One recommendation beside the figures of the house's comparison market.
struct PreviewRow {
  Date date;
  RoomClass room = RoomClass::kDouble;
  model::PriceBasis basis = model::PriceBasis::kRule;
  std::int64_t n = 0;
  std::optional<Cents> cheapest;
  std::optional<Cents> p25;
  std::optional<Cents> median;
  std::optional<Cents> p75;
  std::optional<std::string> event;
  std::optional<Cents> ist;
  Cents price;
  model::PriceAction action = model::PriceAction::kKeep;
  Cents delta;
  /// What the rule asked for, and the guard that held it.
  std::optional<Cents> wanted;
  std::optional<std::string> limit;
  std::optional<std::int64_t> rank;
  std::optional<std::int64_t> of_n;
  std::string why;
  std::optional<std::int64_t> avail;
  std::optional<std::int64_t> total;

  static constexpr auto fields() {
    using json::field;
    using R = PreviewRow;
    return json::record(
        "PreviewRow", field("date", &R::date), field("room", &R::room), field("basis", &R::basis),
        field("n", &R::n), field("cheapest", &R::cheapest), field("p25", &R::p25),
        field("median", &R::median), field("p75", &R::p75), field("event", &R::event),
        field("ist", &R::ist), field("price", &R::price), field("action", &R::action),
        field("delta", &R::delta), field("wanted", &R::wanted), field("limit", &R::limit),
        field("rank", &R::rank), field("of_n", &R::of_n), field("why", &R::why),
        field("avail", &R::avail), field("total", &R::total));
  }
};

/// What a rule that is being tried makes of a house, and what its header says. Prices set by hand
/// are not laid over it.
struct RulePreview {
  Outcome outcome;
  int hour = 0;
  std::vector<PreviewRow> nights;
  /// The rows whose price would change.
  std::int64_t moves = 0;
  std::string name;
  std::string description;
  std::vector<std::uint8_t> stars;
  bool unrated = true;
  /// Area ids.
  std::vector<std::uint32_t> areas;
  std::optional<double> radius_km;
  std::string place;
  std::string stars_de;
  config::strategy::Guards guards;
  std::string guards_de;
  /// The rule reads the clock or chance, so the same preview can come out differently.
  bool clock = false;

  static constexpr auto fields() {
    using json::field;
    using P = RulePreview;
    return json::record(
        "RulePreview", field("outcome", &P::outcome), field("hour", &P::hour),
        field("nights", &P::nights), field("moves", &P::moves), field("name", &P::name),
        field("description", &P::description), field("stars", &P::stars),
        field("unrated", &P::unrated), field("areas", &P::areas), field("radius_km", &P::radius_km),
        field("place", &P::place), field("stars_de", &P::stars_de), field("guards", &P::guards),
        field("guards_de", &P::guards_de), field("clock", &P::clock));
  }
};

}  // namespace belvora::engine
