/*
 * Checks the German sentences of the board: market notes, unit price rules and bed layouts. The
 * note cases share one path: notes_of turns a list of Sundays into board days, lets
 * add_market_notes set the signals, and gathers them in date order. Nights without a signal leave
 * no gap in the result.
 */
#include "views/board/texts.h"

#include <gtest/gtest.h>

#include "support/testing.h"

namespace belvora::views::board {
namespace {

using Texts = std::vector<std::string>;

struct Market {
  std::optional<Cents> median;
  double sold_out_ratio = 0;
  std::optional<std::string> event = std::nullopt;
};

/// The notes of consecutive Sundays. A dear and full Monday follows each, and must not count.
Texts notes_of(const std::vector<Market>& sundays) {
  std::vector<BoardDay> days;
  for (Date date = "2026-03-01"_date; const auto& market : sundays) {
    // The ez median is a decoy: it stays at one euro, so a note built on it instead of dz would
    // find no rise.
    days.push_back({.date = date,
                    .ez = {.median = market.median ? std::optional(1_eur) : std::nullopt},
                    .dz = {.median = market.median},
                    .sold_out_ratio = market.sold_out_ratio,
                    .event = market.event});
    days.push_back({.date = date + 1, .dz = {.median = 900_eur}, .sold_out_ratio = 0.9});
    date = date + 7;
  }
  add_market_notes(days, "Wien");
  Texts notes;
  for (const auto& day : days) {
    if (day.signal) notes.push_back(*day.signal);
  }
  return notes;
}

TEST(BoardTexts, ANightIsComparedWithTheUpperMedianOfItsWeekday) {
  // The night itself is among the four medians; the upper middle one is 110, and 140 / 110 gives
  // 27 % more. The lower middle one, 100, would give 40 %.
  EXPECT_EQ(notes_of({{100_eur}, {100_eur}, {110_eur}, {140_eur}}),
            Texts{"Der Markt verlangt 27 % mehr als an einem üblichen Sonntag — in Wien ist an "
                  "diesem Tag offenbar etwas los."});
  // Without prices the note rests on the sold-out share alone, and 1.3 is shown as 100 %.
  EXPECT_EQ(notes_of({{{}, 0.2}, {{}, 0.3}, {{}, 0.5}, {{}, 1.3, "Messe"}}),
            Texts{"100 % der vergleichbaren Häuser sind schon ausgebucht — das passt zu Messe."});
  EXPECT_EQ(notes_of({{100_eur, 0.375}, {100_eur}, {125_eur, 0.625, "Stadtfest"}}),
            Texts{"Der Markt verlangt 25 % mehr als an einem üblichen Sonntag, 62 % der "
                  "vergleichbaren Häuser sind schon ausgebucht — das passt zu Stadtfest."});
}

TEST(BoardTexts, ThereIsNoNoteWithoutABaseline) {
  EXPECT_EQ(notes_of({{100_eur}, {300_eur, 1}}), Texts{});
  // Four Sundays, but just two with a price, which is too few for a baseline.
  EXPECT_EQ(notes_of({{}, {100_eur}, {}, {300_eur}}), Texts{});
}

TEST(BoardTexts, AUnitsRuleNamesItsBaseAndSurcharge) {
  using enum RoomClass;
  // A percentage or surcharge of zero is left out; when both are zero the text says the price is
  // the same.
  const std::tuple<RoomClass, int, Cents, std::string> cases[] = {
      {kDouble, 10, {}, "Doppelzimmer + 10 %"},
      {kDouble, -10, 5_eur, "Doppelzimmer − 10 % + € 5"},
      {kSingle, 0, 1250_ct, "Einzelzimmer + € 12,50"},
      {kFamily, 0, -5_ct, "Familienzimmer − € 0,05"},
      {kTriple, 0, {}, "Dreibettzimmer (gleicher Preis)"},
  };
  for (const auto& [base, percent, plus, text] : cases) {
    EXPECT_EQ(unit_rule_de({.base = base, .percent = percent, .plus = plus}), text);
  }
}

TEST(BoardTexts, SeveralBedLayoutsAreAChoice) {
  using enum config::BedLayout;
  EXPECT_EQ(beds_de({}), std::nullopt);
  EXPECT_EQ(beds_de(std::array{kDoubleSingle}), "ein Doppelbett und ein Einzelbett");
  EXPECT_EQ(beds_de(std::array{kDouble, kTwin, kThreeSingles}),
            "ein Doppelbett, zwei Einzelbetten oder drei Einzelbetten, nach Wunsch");
}

}  // namespace
}  // namespace belvora::views::board
