/*
 * Turns market figures into one demand signal per night, with a pressure from 0 to 1 and notes
 * that explain it. compute_demand settles on one scope and gathers its rows by night and its
 * medians by room class; only then does it weigh the nights, because a baseline needs the whole
 * history of its class. weigh folds a night's room classes into averages, and signal_of turns
 * these into pressure. Earlier medians feed only the drift, which is reported but does not enter
 * the pressure.
 */
#include "engine/demand/demand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "logging/log.h"
#include "util/quantile.h"

namespace belvora::engine::demand {
namespace {

using model::MarketStat;
using model::StatScope;
using Rows = std::vector<const MarketStat*>;

struct Weekday {
  std::string_view name;
  double pressure;
};

// Monday must come first, because signal_of indexes by ISO weekday minus one.
constexpr std::array<Weekday, 7> kWeekdays{{{"Montag", 0.05},
                                            {"Dienstag", 0.05},
                                            {"Mittwoch", 0.05},
                                            {"Donnerstag", 0.1},
                                            {"Freitag", 0.2},
                                            {"Samstag", 0.2},
                                            {"Sonntag", 0.1}}};

// Counts to both sides of a night, hence the six weeks in the labels.
constexpr std::int64_t kBaselineReachDays = 21;

bool is_weekend(Date night) {
  return night.iso_weekday() == 5 || night.iso_weekday() == 6;
}

bool has_houses(const MarketStat& stat) {
  return stat.figures.n > 0;
}

// An absent median compares as less than zero cents, so it fails here too. Dividing by a baseline
// relies on the medians being above zero.
bool has_median(const MarketStat& stat) {
  return stat.figures.median > 0_ct;
}

/// The widest scope that shows a house.
std::optional<StatScope> reference_scope(std::span<const MarketStat> stats) {
  for (const StatScope scope : {StatScope::city(), StatScope::core(), StatScope::compset()}) {
    const auto shows_it = [&](const MarketStat& row) {
      return row.scope == scope && has_houses(row);
    };
    if (std::ranges::any_of(stats, shows_it)) return scope;
  }
  const auto first = std::ranges::find_if(stats, has_houses);
  return first == stats.end() ? std::nullopt : std::optional(first->scope);
}

Medians previous_medians(const DemandInputs& inputs, StatScope scope) {
  Medians medians;
  for (const MarketStat& row : inputs.previous_stats) {
    if (row.scope == scope && row.figures.median) {
      medians[{row.stay_date, row.room_class}] = *row.figures.median;
    }
  }
  // The stored medians are asked for only if the rows in hand gave none in this scope. If that
  // read fails, the drift becomes 0 and the signals are still made.
  if (!medians.empty()) return medians;
  auto stored = inputs.read_previous_medians(scope);
  if (stored) return *std::move(stored);
  BV_WARN("could not read previous medians; competitor drift will read zero",
          {"error", stored.error()});
  return {};
}

struct PastMedian {
  Date night;
  bool weekend = false;
  Cents median;
};

using Histories = std::map<RoomClass, std::vector<PastMedian>>;

struct Baseline {
  Cents price;
  std::string_view label;
};

/// The usual median of nights like `night`, which is among `history`.
Baseline baseline_of(Date night, std::span<const PastMedian> history) {
  const bool weekend = is_weekend(night);
  std::vector<Cents> all;
  std::vector<Cents> near;
  std::vector<Cents> near_and_alike;
  for (const PastMedian& other : history) {
    all.push_back(other.median);
    if (std::abs(other.night - night) > kBaselineReachDays) continue;
    near.push_back(other.median);
    if (other.weekend == weekend) near_and_alike.push_back(other.median);
  }
  // The narrowest group with enough nights wins: at least five near and alike, else at least three
  // near, else all. A Saturday with four weekend nights among twelve within reach takes the median
  // of the twelve. The night itself is in its history, so the last group is not empty.
  if (near_and_alike.size() > 4) return {*util::median(near_and_alike), "same-weekday 6-week"};
  if (near.size() > 2) return {*util::median(near), "6-week"};
  return {*util::median(all), "whole-horizon"};
}

class WeightedMean {
 public:
  void add(double value, std::int64_t weight) {
    sum_ += value * static_cast<double>(weight);
    weight_ += static_cast<double>(weight);
  }
  [[nodiscard]] double value_or(double none) const { return weight_ > 0 ? sum_ / weight_ : none; }

 private:
  double sum_ = 0;
  double weight_ = 0;
};

/// A night's room classes together, each weighted by its houses.
struct NightMarket {
  std::int64_t rates = 0;
  WeightedMean sold_out;
  WeightedMean price_index;
  WeightedMean drift;
  std::string_view baseline = "no baseline";
};

NightMarket weigh(const Rows& rows, const Histories& histories, const Medians& previous) {
  NightMarket market;
  for (const MarketStat* row : rows) {
    const std::int64_t houses = row->figures.n;
    market.rates = util::saturating_add(market.rates, houses);
    market.sold_out.add(std::clamp(row->figures.sold_out_ratio, 0.0, 1.0), houses);
    // A row without a median still counts towards the sold-out share, but not towards index or
    // drift.
    if (!has_median(*row)) continue;
    const Cents median = *row->figures.median;
    // The lookup cannot miss, because compute_demand adds a history entry for each row that has a
    // median.
    const Baseline baseline = baseline_of(row->stay_date, histories.at(row->room_class));
    // A class at 120 against a usual 100 in 10 houses and one at 90 against 100 in 5 give (12 +
    // 4.5) / 15 = 1.1.
    market.price_index.add(median.as_double() / baseline.price.as_double(), houses);
    market.baseline = baseline.label;
    // A median without a counterpart in the earlier pass adds no weight, so a new night does not
    // read as a jump.
    if (const auto before = previous.find({row->stay_date, row->room_class});
        before != previous.end()) {
      market.drift.add((median - before->second).as_double(), houses);
    }
  }
  return market;
}

model::DemandSignal signal_of(Date night, const NightMarket& market, const DemandInputs& inputs) {
  model::DemandSignal signal{.stay_date = night,
                             .sold_out_ratio = market.sold_out.value_or(0),
                             .price_index = market.price_index.value_or(1),
                             .competitor_drift = Cents(util::round_to(market.drift.value_or(0))),
                             .lead_time_days = night - inputs.today,
                             .day_of_week = static_cast<std::uint8_t>(night.iso_weekday())};
  const Weekday& weekday = kWeekdays.at(signal.day_of_week - 1U);
  // Grows from 0 at an index of 0.85 to the full 0.28 at 1.30; an index of 1.0 gives a third of
  // it, about 0.09.
  const double price_part = 0.28 * std::clamp((signal.price_index - 0.85) / 0.45, 0.0, 1.0);
  const double sold_out_part = 0.34 * signal.sold_out_ratio;
  // Full up to 3 days out and 0 from 60 days on; at 22 days it is 0.18 * (1 - 19 / 57) = 0.12.
  const double lead_part =
      0.18 * std::clamp(1 - static_cast<double>(signal.lead_time_days - 3) / 57, 0.0, 1.0);
  signal.notes = {
      fmt::format("{:.0f}% of {} comparable rates sold out (+{:.2f})", signal.sold_out_ratio * 100,
                  market.rates, sold_out_part),
      fmt::format("price index {:.2f} vs {} baseline (+{:.2f})", signal.price_index,
                  market.baseline, price_part),
      fmt::format("{} night (+{:.2f})", weekday.name, weekday.pressure),
      fmt::format("{} days out (+{:.2f})", signal.lead_time_days, lead_part),
  };
  if (const Cents drift = signal.competitor_drift; drift != 0_ct) {
    signal.notes.push_back(fmt::format("market median moved {}{} since the previous run",
                                       drift > 0_ct ? '+' : '-', util::euro_text(abs(drift))));
  }

  double factor = 1;
  if (const auto event = std::ranges::find(inputs.events, night, &model::CalendarDay::date);
      event != inputs.events.end()) {
    // An impact that is not finite leaves the factor at 1, since a clamp would let NaN through;
    // the event is still named.
    if (std::isfinite(event->impact)) factor = std::clamp(event->impact, 0.5, 1.6);
    signal.event = event->label;
    signal.notes.push_back(fmt::format("{} (x{:.2f})", event->label, factor));
  }
  // The four parts add up to at most 0.28 + 0.34 + 0.2 + 0.18 = 1, so only an event can push past
  // that: 0.7 * 1.6 = 1.12 is cut to 1.
  signal.pressure =
      std::clamp((price_part + sold_out_part + weekday.pressure + lead_part) * factor, 0.0, 1.0);
  return signal;
}

}  // namespace

std::vector<model::DemandSignal> compute_demand(const DemandInputs& inputs) {
  const auto scope = reference_scope(inputs.stats);
  if (!scope) return {};
  const Medians previous = previous_medians(inputs, *scope);

  std::map<Date, Rows> nights;
  Histories histories;
  for (const MarketStat& row : inputs.stats) {
    if (row.scope != *scope || !has_houses(row)) continue;
    nights[row.stay_date].push_back(&row);
    if (has_median(row)) {
      histories[row.room_class].push_back(
          {row.stay_date, is_weekend(row.stay_date), *row.figures.median});
    }
  }

  std::vector<model::DemandSignal> signals;
  signals.reserve(nights.size());
  // Runs after the loop above has filled the histories; the map's date order makes the signals
  // ascending.
  for (const auto& [night, rows] : nights) {
    signals.push_back(signal_of(night, weigh(rows, histories, previous), inputs));
  }
  return signals;
}

}  // namespace belvora::engine::demand
