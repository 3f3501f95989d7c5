/*
 * Checks how the price a rule wants becomes the target price of a card, and what the card says
 * about it. A test sets up a RuleTown, changes its house, settings, rivals or current prices, and
 * sends a small SELECT through town.price, which gives back cards and counts. The guard tests
 * mostly read targets(), and a randomised one checks the bounds over mixed settings. The card
 * tests look at action, market place and reasons. Changes to a town carry over to later checks of
 * the same test, so the order of statements matters.
 */
#include "engine/rule/guard/guard.h"

#include <map>
#include <random>

#include "config/settle.h"
#include "engine/rule/price/nights.h"
#include "support/rule/rule_town.h"
#include "util/lookup.h"
#include "util/text.h"

namespace belvora::engine::rule {
namespace {

using model::PriceAction;
using model::Severity;
using test::RuleTown;
using testing::ElementsAre;
using testing::StartsWith;
using enum RoomClass;

// The header needs a line of its own, because a directive such as `-- @step 25` is an SQL comment
// and would otherwise swallow the SELECT. The price is pasted in as an SQL expression, so NULL or
// an iif over the room works too.
std::string wanting(std::string_view price, std::string_view header = "") {
  return fmt::format("{}\nSELECT date, room, {} AS price FROM night", header, price);
}

/// Money texts have a thin space.
std::string plain(std::string_view text) {
  return util::replace_all(text, "\u2009", "");
}

/// Each target in euros, with the guard that held it.
std::string targets(RuleTown& town, std::string_view rule) {
  std::vector<std::string> texts;
  for (const auto& card : town.price(rule).recommendations) {
    const auto& limit = card.standing->limit;
    texts.push_back(
        fmt::format("{}{}", card.target_price.euros(), limit ? " " + plain(*limit) : ""));
  }
  return util::join(texts, "; ");
}

TEST(Guards, KeepThePriceInTheBand) {
  // Asking for 1 and for 9999999 shows both ends of the range. Cents are rounded inwards: 80.50
  // goes up to 81, 149.99 down to 149. Zero for both ends still leaves 10 to 11, and 2500 to 9000
  // leaves 1999 to 2000. With the band off the ceiling of 90 no longer holds, but the room's cost
  // keeps a lower end: 60 for a cost of 50, and the floor of 80 for a cost of 70.
  const std::tuple<bool, Cents, Cents, Cents, const char*, const char*> cases[] = {
      {true, 8'050_ct, 14'999_ct, 0_ct, "81 Ihr Mindestpreis", "149 Ihr Höchstpreis"},
      {true, 0_ct, 0_ct, 0_ct, "10 Ihr Mindestpreis", "11 Ihr Höchstpreis"},
      {true, 2'500_eur, 9'000_eur, 0_ct, "1999 Ihr Mindestpreis", "2000 Ihr Höchstpreis"},
      {false, 80_eur, 90_eur, 50_eur, "60 Ihr Mindestpreis", "2000 der höchste schreibbare Preis"},
      {false, 80_eur, 90_eur, 70_eur, "80 Ihr Mindestpreis", "2000 der höchste schreibbare Preis"},
  };
  for (const auto& [enforced, floor, ceiling, cost, lowest, highest] : cases) {
    RuleTown town;
    town.house().band_enforced = enforced;
    town.house().rooms = {{.count = 1, .floor = floor, .ceiling = ceiling, .variable_cost = cost}};
    EXPECT_EQ(targets(town, wanting("1")), lowest);
    EXPECT_EQ(targets(town, wanting("9999999")), highest);
  }
}

TEST(Guards, LimitTheStepFromTheCurrentPrice) {
  RuleTown town;
  EXPECT_EQ(targets(town, wanting("160", "-- @step 25")), "160");
  // From 100.50 a step of 25 allows 75.50 to 125.50, which is 76 to 125 in whole euros. Before
  // this line there was no current price to measure a step from, so 160 stayed.
  town.houses[0].prices[{town.today, kDouble}] = 10'050_ct;
  EXPECT_EQ(targets(town, wanting("160", "-- @step 25")),
            "125 die Schrittgrenze von €25.00 ab Ihrem IST");
  EXPECT_EQ(targets(town, wanting("1", "-- @step 25")),
            "76 die Schrittgrenze von €25.00 ab Ihrem IST");
  EXPECT_EQ(targets(town, wanting("900")), "300 die Schrittgrenze von €200.00 ab Ihrem IST");
  EXPECT_EQ(targets(town, wanting("900", "-- @step off")), "900");
  // A step of 5 would allow 96 to 105, but the ceiling lies at 89: the band wins over the step and
  // is the guard that is named.
  town.house().band_enforced = true;
  EXPECT_EQ(targets(town, wanting("160", "-- @step 5")), "89 Ihr Höchstpreis");
}

TEST(Guards, KeepTheClassesOnTheirLadder) {
  RuleTown town;
  town.house().rooms = {
      {.room_class = kSingle, .count = 1}, {.count = 1}, {.room_class = kTriple, .count = 1}};
  EXPECT_EQ(targets(town, wanting("120")),
            "120; 114 die Preisleiter (ein Einzelzimmer kostet höchstens 95 % des Doppelzimmers zu "
            "€120.00); "
            "136 die Preisleiter (ein Dreibettzimmer kostet mindestens 113 % des Doppelzimmers zu "
            "€120.00)");
  EXPECT_EQ(targets(town, wanting("120", "-- @ladder off")), "120; 120; 120");
  // The double has neither an answer nor a current price here, so it gets no card and the ladder
  // has nothing to hold the other classes against.
  EXPECT_EQ(targets(town, wanting("iif(room = 'double', NULL, 120)")), "120; 120");

  town.house().rooms.pop_back();
  // At 100 % the single could cost as much as the double, yet the ladder still leaves one euro
  // between them: 109 against the kept 110.
  town.house().rooms[0].ladder_pct = 100;
  town.houses[0].prices[{town.today, kDouble}] = 110_eur;
  EXPECT_THAT(targets(town, wanting("iif(room = 'double', NULL, 120)")),
              StartsWith("110; 109 die Preisleiter"));
  // The single's own lower end is now 115 and wins over the 109 of the ladder. The single ends
  // above the double, and the ladder is still the guard that is named.
  town.house().rooms[0].variable_cost = town.house().rooms[0].floor = 115_eur;
  EXPECT_THAT(targets(town, wanting("iif(room = 'double', NULL, 120)")),
              StartsWith("110; 115 die Preisleiter"));

  // 113 % of € 988.50 is € 1,117.005, which the ladder takes up to € 1,118.
  RuleTown dear;
  dear.house().rooms = {{.count = 1}, {.room_class = kTriple, .count = 1}};
  // The double has no answer and keeps its current price with the cents, so the ladder starts from
  // 988.50. The triple has no current price, so no step limit stops its rise from 500.
  dear.houses[0].prices[{dear.today, kDouble}] = 98'850_ct;
  EXPECT_THAT(targets(dear, wanting("iif(room = 'double', NULL, 500)")),
              StartsWith("988.5; 1118 die Preisleiter"));
}

TEST(Guards, AvoidARivalsPrice) {
  RuleTown town;
  // The rivals take each whole euro from 110 to 121, which leaves 109 and 122 as the nearest free
  // prices. From 120 the guard goes up two euros to 122, but from 119 it goes down ten to 109,
  // although 122 is only three away.
  for (int euros = 110; euros <= 121; ++euros) town.add_rival(1_eur * euros);
  EXPECT_EQ(targets(town, wanting("119")), "109 kein Preis eines Mitbewerbers");
  EXPECT_EQ(targets(town, wanting("120")), "122 kein Preis eines Mitbewerbers");
  EXPECT_EQ(targets(town, wanting("120", "-- @unique off")), "120");
  town.house().band_enforced = true;
  // The ceiling brings 200 down to 115, a rival's price, and the search moves on to 109. The card
  // keeps naming the ceiling.
  town.house().rooms[0].ceiling = 115_eur;
  EXPECT_EQ(targets(town, wanting("200")), "109 Ihr Höchstpreis");
  // The band is now 110 to 115 and rivals hold each euro in it. With no free price left, the
  // wanted 112 stays and no guard is named.
  town.house().rooms[0].floor = 110_eur;
  EXPECT_EQ(targets(town, wanting("112")), "112");
}

/// Random rooms, bands, step limits, switches, current prices, rivals and answers, NULL, text,
/// negative, fractional and huge ones among them: every target is in whole euros within the class's
/// bounds, the classes keep their order, a moved price names the guard that moved it, and a night
/// without a usable price keeps its current one.
TEST(Guards, NoAnswerAndNoSettingsLeaveTheBounds) {
  std::mt19937_64 random(20261228);
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto amount = [&]() -> Cents {
    if (chance(20)) return Cents(static_cast<std::int64_t>(random() % 2'000'000));
    return 1_eur * static_cast<std::int64_t>(random() % 400);
  };
  const std::string answers[] = {"NULL",    "0",     "-5",    "0.49",      "0.5",      "89.5",
                                 "'89,50'", "'abc'", "1e300", "9999999.4", "10000000", "x'3839'"};
  const auto answer = [&]() {
    if (chance(40)) return answers[random() % std::size(answers)];
    return fmt::format("{}.{:02}", random() % 2'500, random() % 100);
  };
  const char* headers[] = {
      "", "-- @ladder off", "-- @unique off", "-- @step off", "-- @step 25", "-- @step 1,5"};

  std::int64_t held = 0;
  for (int round = 0; round < 300; ++round) {
    RuleTown town;
    town.nights = {town.today, town.today + 1};
    town.house().band_enforced = chance(50);
    town.house().rooms.clear();
    for (const RoomClass room : {kSingle, kDouble, kTriple}) {
      if (!chance(70)) continue;
      town.house().rooms.push_back({.room_class = room,
                                    .count = 1,
                                    .floor = amount(),
                                    .ceiling = amount(),
                                    .variable_cost = amount(),
                                    .ladder_pct = static_cast<std::uint16_t>(random() % 320)});
      for (const Date night : town.nights) {
        if (chance(70)) town.houses[0].prices[{night, room}] = amount() + 1_ct * (random() % 100);
      }
    }
    town.settings.pricing.max_move = amount();
    // Floor, ceiling and cost were drawn independently, so a ceiling may lie below its floor.
    // Settling comes first, so that the bounds read from the house further down are the settled
    // ones.
    config::settle_config(town.settings);
    for (int rival = static_cast<int>(random() % 20); rival > 0; --rival) {
      town.add_rival(1_eur * static_cast<std::int64_t>(50 + random() % 200));
    }
    const std::string header = headers[random() % std::size(headers)];
    const std::string rule = wanting(fmt::format("CASE room WHEN 'single' THEN {} WHEN 'double' "
                                                 "THEN {} ELSE {} END",
                                                 answer(), answer(), answer()),
                                     header);
    SCOPED_TRACE(fmt::format("round {}: {}", round, rule));
    const auto [cards, result] = town.price(rule);
    const config::HotelConfig& house = town.house();
    // This checks the counts and not the cards, because a night with neither an answer nor a
    // current price counts as unpriced but has no card.
    EXPECT_EQ(result.priced + result.unpriced,
              std::ssize(town.nights) * std::ssize(price::offered_classes(house)));
    held += result.held;

    std::map<std::pair<Date, RoomClass>, Cents> targets;
    for (const auto& card : cards) {
      SCOPED_TRACE(fmt::format("{} {}", card.stay_date.text(), util::word_of(card.room_class)));
      // The double room is the reference of the ladder also at its current price.
      if (card.basis != model::PriceBasis::kUnpriced || card.room_class == kDouble) {
        targets[{card.stay_date, card.room_class}] = card.target_price;
      }
      const auto& standing = *card.standing;
      // A kept price is exempt from the bounds and from whole euros, so the checks after this
      // branch are for priced cards alone.
      if (card.basis == model::PriceBasis::kUnpriced) {
        EXPECT_EQ(card.target_price, card.current_price);
        EXPECT_THAT(card.reasons, ElementsAre(testing::HasSubstr(" bleibt.")));
        continue;
      }
      const auto bounds = guard::price_bounds(house, card.room_class).in_whole_euros();
      EXPECT_EQ(card.target_price.value % 100, 0);
      EXPECT_GE(card.target_price, std::max(bounds.floor, 10_eur));
      EXPECT_LE(card.target_price, std::min(bounds.ceiling, 2'000_eur));
      ASSERT_TRUE(standing.goal);
      if (card.target_price == *standing.goal) {
        EXPECT_THAT(card.reasons.at(0), testing::Not(testing::HasSubstr("gehalten")));
      } else {
        ASSERT_TRUE(standing.limit);
        EXPECT_THAT(card.reasons.at(0), testing::HasSubstr("gehalten durch " + *standing.limit));
      }
    }

    const auto reference = price::reference_class(house);
    if (header == "-- @ladder off" || reference != kDouble) continue;
    for (const Date night : town.nights) {
      const auto ladder = util::value_in(targets, std::pair{night, kDouble});
      // The double may stand at a current price near zero, where one euro less is no usable limit
      // for the single.
      if (!ladder || *ladder < 2_eur) continue;
      if (const auto single = util::value_in(targets, std::pair{night, kSingle})) {
        const auto bounds = guard::price_bounds(house, kSingle).in_whole_euros();
        // A class's own bounds win over the ladder. With the double at 100 and a floor of 120 for
        // the single, a single at 120 is accepted; the triple is excused by its ceiling in the
        // same way.
        EXPECT_LE(*single, std::max(*ladder - 1_eur, bounds.floor));
      }
      if (const auto triple = util::value_in(targets, std::pair{night, kTriple})) {
        const auto bounds = guard::price_bounds(house, kTriple).in_whole_euros();
        EXPECT_GE(*triple, std::min(*ladder + 1_eur, bounds.ceiling));
      }
    }
  }
  // More than one held price per round on average shows that the draws do reach the guards, so the
  // checks above are not passing on idle cases.
  EXPECT_GT(held, 300);
}

TEST(Card, JudgesTheMove) {
  struct Case {
    const char* wanted;
    int lead;
    std::optional<std::int64_t> free;
    PriceAction action;
    Severity severity;
    Cents opportunity;
    const char* ist_line;
  };
  // Against a current price of 100, a move of 1 is below min_move and is kept. Lowering to 85 with
  // 3 free rooms gives 3 times 15, an opportunity of 45, and the severity drops from red at 21
  // days ahead to amber at 22. With no room free, even a wish for 150 keeps the price. An empty
  // `free` leaves the stock unset, which differs from 0.
  const Case cases[] = {
      {"101",
       0,
       {},
       PriceAction::kKeep,
       Severity::kGreen,
       0_eur,
       "Der IST von €100.00 liegt nah genug"},
      {"104", 0, {}, PriceAction::kRaise, Severity::kGreen, 40_eur, "Heute steht €100.00"},
      {"85", 21, 3, PriceAction::kLower, Severity::kRed, 45_eur, "Heute steht"},
      {"85", 22, 3, PriceAction::kLower, Severity::kAmber, 45_eur, "Heute steht"},
      {"150", 0, 0, PriceAction::kKeep, Severity::kGreen, 0_eur, "Ausgebucht: der IST von €100.00"},
  };
  for (const Case& expected : cases) {
    SCOPED_TRACE(expected.wanted);
    RuleTown town;
    const NightToPrice night{town.today + expected.lead, kDouble};
    town.settings.pricing.min_move = 2_eur;
    town.nights = {night.date};
    town.houses[0].prices[night] = 100_eur;
    if (expected.free) town.houses[0].stock[night] = {.available = *expected.free, .total = 10};
    const auto card = town.price(wanting(expected.wanted)).recommendations.at(0);
    EXPECT_EQ(card.action, expected.action);
    EXPECT_EQ(card.severity, expected.severity);
    EXPECT_EQ(card.revenue_opportunity, expected.opportunity);
    EXPECT_THAT(plain(card.reasons.at(1)), StartsWith(expected.ist_line));
  }
}

TEST(Card, PlacesThePriceInTheMarketThatTheRuleAskedAbout) {
  RuleTown town;
  const auto [lat, lon] = RuleTown::kCenter;
  town.houses[0].stock[{town.today, kDouble}] = {.available = 4, .total = 10};
  for (const Cents price : {90_eur, 100_eur, 120_eur})
    town.add_rival(price, {.lat = lat, .lon = lon});
  // This rival must stay out of the km1 market: at 80 it would become the lowest figure and push
  // the card from second to third place.
  town.add_rival(80_eur, {.area = 108});
  // The city median is multiplied by zero, so the rule asks about a second market without changing
  // its price, and the card must still show km1. Place 2 gives 100, which a rival has, so the
  // target becomes 99. That is behind 90 only, hence rank 2 among three rivals and the house.
  const auto [cards, result] = town.price(
      "-- @name Platz zwei\nSELECT date, room, 0 * median_in('city', date, room) + "
      "place_price('a8, km1', date, room, 2) AS price, 'knapp' AS why FROM night");
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(
      plain(util::join(cards[0].reasons, "\n")),
      "Regel „Platz zwei“: knapp — Setzen Sie €99.00. Die Regel wollte €100.00; gehalten durch "
      "kein Preis eines Mitbewerbers. Platz 2 von 4 im Umkreis 1 km.\n"
      "Das Hotelprogramm wurde für diese Nacht noch nicht gelesen: kein IST.\n4 von 10 Zimmern "
      "frei.");
  EXPECT_DOUBLE_EQ(cards[0].confidence, 0.45);
  EXPECT_TRUE(
      (cards[0].standing ==
       model::Standing{.reference = "Umkreis 1 km",
                       .rank = 2,
                       .of_n = 4,
                       .goal = 100_eur,
                       .goal_label = "Platz zwei",
                       .limit = "kein Preis eines Mitbewerbers",
                       .market = model::Figures{3, true, 90_eur, 95_eur, 100_eur, 110_eur, 120_eur},
                       .scope = "km1"}));
  EXPECT_EQ(std::tuple(result.priced, result.unpriced, result.held), std::tuple(1, 0, 1));
}

TEST(Card, PlacesASingleRoomAsTwoGuestsInAPartlyReadMarket) {
  RuleTown town;
  town.house().rooms.push_back({.room_class = kSingle, .count = 1});
  town.reads = {{.stay_date = town.today, .frontier = 200_eur, .total = 50}};
  for (const Cents price : {99_eur, 100_eur}) town.add_rival(price);
  const auto cards =
      town.price(wanting("iif(room = 'single', 95, 101)", "-- @kinds any")).recommendations;
  const auto standing = [&](std::size_t i) {
    return std::tuple(cards.at(i).standing->rank, cards[i].standing->of_n,
                      cards[i].standing->certain);
  };
  // The double at 101 comes after 99 and 100 and is third. The single at 95 would be first if
  // compared as it is; second place shows that it is measured at a higher price, as for two
  // guests. The 51 are the 50 of the reading and the house.
  EXPECT_EQ(standing(0), std::tuple(3, 51, false));
  EXPECT_EQ(standing(1), std::tuple(2, 51, true));
}

TEST(Card, LeavesAnUnpricedNightAsItIs) {
  RuleTown town;
  town.nights = {town.today, town.today + 1};
  // One of the two nights has a price to keep. Both count as unpriced, but only this one gets a
  // card.
  town.houses[0].prices[{town.today, kDouble}] = 100_eur;
  const std::pair<std::string, const char*> cases[] = {
      {"", "Keine Preisstrategie"},
      {"SELEKT", "Die Regel „eigene Regel“ konnte nicht rechnen"},
      {wanting("90") + " WHERE 0", "Die Regel „eigene Regel“ nennt diese Nacht nicht"},
  };
  for (const auto& [rule, why] : cases) {
    const auto [cards, result] = town.price(rule);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(plain(cards[0].reasons.at(0)),
              std::string(why) + ": der IST von €100.00 bleibt. Platz 1 von 1 in ganz Wien.");
    EXPECT_EQ(cards[0].basis, model::PriceBasis::kUnpriced);
    EXPECT_EQ(cards[0].target_price, 100_eur);
    EXPECT_EQ(result.unpriced, 2);
  }
  // Without coordinates the radius in the header cannot be applied. That is a warning and not a
  // failure, so both nights still get their price.
  town.town.set_coordinates({});
  const auto warned = town.price(wanting("90", "-- @radius 1")).result;
  EXPECT_THAT(warned.errors, ElementsAre(StartsWith("Der Umkreis der Kopfzeile")));
  EXPECT_EQ(warned.priced, 2);
}

}  // namespace
}  // namespace belvora::engine::rule
