/*
 * Composes German texts for the board: a market note per night, the wording of a unit's price
 * rule, and the choice of beds. For the notes it first works out, per weekday, which market price
 * and sold-out ratio are usual among the given days, then holds each night against the baseline of
 * its own weekday. The rule and bed texts are built straight from configuration values and share
 * no state with the notes.
 */
#include "views/board/texts.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>

#include "util/text.h"

namespace belvora::views::board {
namespace {

// Indexed by `BoardDay::dow()`, so Sunday must stay at 0. `CalendarRow::dow` counts differently,
// from Monday 1 to Sunday 7.
constexpr std::array<std::string_view, 7> kWeekdays{"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                                    "Donnerstag", "Freitag", "Samstag"};
constexpr std::size_t kFewestForBaseline = 3;
constexpr double kDearFactor = 1.25;
// Added to the usual ratio, not multiplied: where 0.25 is usual, a night needs at least 0.50.
constexpr double kFullMargin = 0.25;

std::optional<double> market_median_of_day(const BoardDay& day) {
  // An empty optional compares below a filled one, so the result is empty only if all three
  // classes lack a median.
  const auto largest = std::max({day.ez.median, day.dz.median, day.tz.median});
  return largest ? std::optional(largest->as_double()) : std::nullopt;
}

/// Of an even number, the upper of the two in the middle.
std::optional<double> weekday_median(std::vector<double> values) {
  if (values.size() < kFewestForBaseline) return std::nullopt;
  std::ranges::sort(values);
  return values[values.size() / 2];
}

/// What is usual for a weekday.
struct Baseline {
  std::optional<double> median;
  std::optional<double> sold_out_ratio;
};

// The nights judged later are part of their own baseline. A night without a median still adds its
// ratio, so three Mondays with two medians give a usual ratio but no usual median.
Baseline baseline_of(std::size_t dow, std::span<const BoardDay> days) {
  std::vector<double> medians;
  std::vector<double> ratios;
  for (const BoardDay& day : days) {
    if (day.dow() != dow) continue;
    if (const auto median = market_median_of_day(day)) medians.push_back(*median);
    ratios.push_back(day.sold_out_ratio);
  }
  return {weekday_median(std::move(medians)), weekday_median(std::move(ratios))};
}

std::optional<std::string> market_note(const BoardDay& day, const Baseline& usual,
                                       std::string_view city_label) {
  std::vector<std::string> findings;
  const auto median = market_median_of_day(day);
  // With a usual 100, a night at 130 passes the limit of 125 and is reported as 30 % dearer. The
  // test for a usual median above zero keeps the division defined.
  if (median && usual.median && *usual.median > 0 && *median >= kDearFactor * *usual.median) {
    findings.push_back(fmt::format("Der Markt verlangt {:.0f} % mehr als an einem üblichen {}",
                                   (*median / *usual.median - 1) * 100, kWeekdays.at(day.dow())));
  }
  const double ratio = day.sold_out_ratio;
  if (usual.sold_out_ratio && ratio > 0 && ratio >= *usual.sold_out_ratio + kFullMargin) {
    findings.push_back(fmt::format("{:.0f} % der vergleichbaren Häuser sind schon ausgebucht",
                                   std::min(ratio, 1.0) * 100));
  }
  if (findings.empty()) return std::nullopt;
  return util::join(findings, ", ") +
         (day.event ? fmt::format(" — das passt zu {}.", *day.event)
                    : fmt::format(" — in {} ist an diesem Tag offenbar etwas los.", city_label));
}

std::string_view sign_of(std::int64_t number) {
  return number < 0 ? "−" : "+";
}

// Expects an amount that is not negative, as `std::div` would put the sign on both parts. 1205
// cents become "€ 12,05", 1200 become "€ 12".
std::string amount_de(Cents amount) {
  const auto [euros, cents] = std::div(amount.value, std::int64_t{100});
  return cents == 0 ? fmt::format("€ {}", euros) : fmt::format("€ {},{:02}", euros, cents);
}

std::string_view layout_de(config::BedLayout layout) {
  using enum config::BedLayout;
  switch (layout) {
    case kSingle: return "ein Einzelbett";
    case kDouble: return "ein Doppelbett";
    case kTwin: return "zwei Einzelbetten";
    case kDoubleSingle: return "ein Doppelbett und ein Einzelbett";
    case kThreeSingles: return "drei Einzelbetten";
  }
  // A new layout needs its own case above, because reaching this point is undefined behaviour.
  std::unreachable();
}

}  // namespace

void add_market_notes(std::span<BoardDay> days, std::string_view city_label) {
  std::array<Baseline, kWeekdays.size()> usual;
  for (std::size_t dow = 0; dow < usual.size(); ++dow) usual.at(dow) = baseline_of(dow, days);
  // Also clears an earlier signal when nothing stands out.
  for (BoardDay& day : days) day.signal = market_note(day, usual.at(day.dow()), city_label);
}

std::string unit_rule_de(const config::UnitConfig& unit) {
  std::string text(config::label_de(unit.base));
  const std::int64_t percent = unit.percent;
  if (percent == 0 && unit.plus == Cents()) return text + " (gleicher Preis)";
  if (percent != 0) text += fmt::format(" {} {} %", sign_of(percent), std::abs(percent));
  if (unit.plus != Cents()) {
    // The sign is written apart from the amount, hence the `abs`: −500 cents give "− € 5".
    text += fmt::format(" {} {}", sign_of(unit.plus.value), amount_de(abs(unit.plus)));
  }
  return text;
}

std::optional<std::string> beds_de(std::span<const config::BedLayout> layouts) {
  if (layouts.empty()) return std::nullopt;
  const std::string_view last = layout_de(layouts.back());
  if (layouts.size() == 1) return std::string(last);
  std::vector<std::string_view> others;
  for (const auto layout : layouts.first(layouts.size() - 1)) others.push_back(layout_de(layout));
  return fmt::format("{} oder {}, nach Wunsch", util::join(others, ", "), last);
}

}  // namespace belvora::views::board
