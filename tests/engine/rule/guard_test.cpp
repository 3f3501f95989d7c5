#include "engine/rule/guard/guard.h"

#include "support/rule/rule_town.h"
#include "util/text.h"

namespace belvora::engine::rule {
namespace {

using model::PriceAction;
using model::Severity;
using test::RuleTown;
using testing::ElementsAre;
using testing::StartsWith;
using enum RoomClass;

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
  town.houses[0].prices[{town.today, kDouble}] = 10'050_ct;
  EXPECT_EQ(targets(town, wanting("160", "-- @step 25")),
            "125 die Schrittgrenze von €25.00 ab Ihrem IST");
  EXPECT_EQ(targets(town, wanting("1", "-- @step 25")),
            "76 die Schrittgrenze von €25.00 ab Ihrem IST");
  EXPECT_EQ(targets(town, wanting("900")), "300 die Schrittgrenze von €200.00 ab Ihrem IST");
  EXPECT_EQ(targets(town, wanting("900", "-- @step off")), "900");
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
  EXPECT_EQ(targets(town, wanting("iif(room = 'double', NULL, 120)")), "120; 120");

  town.house().rooms.pop_back();
  town.house().rooms[0].ladder_pct = 100;
  town.houses[0].prices[{town.today, kDouble}] = 110_eur;
  EXPECT_THAT(targets(town, wanting("iif(room = 'double', NULL, 120)")),
              StartsWith("110; 109 die Preisleiter"));
  town.house().rooms[0].variable_cost = town.house().rooms[0].floor = 115_eur;
  EXPECT_THAT(targets(town, wanting("iif(room = 'double', NULL, 120)")),
              StartsWith("110; 115 die Preisleiter"));

  // 113 % of € 988.50 is € 1,117.005, which the ladder takes up to € 1,118.
  RuleTown dear;
  dear.house().rooms = {{.count = 1}, {.room_class = kTriple, .count = 1}};
  dear.houses[0].prices[{dear.today, kDouble}] = 98'850_ct;
  EXPECT_THAT(targets(dear, wanting("iif(room = 'double', NULL, 500)")),
              StartsWith("988.5; 1118 die Preisleiter"));
}

TEST(Guards, AvoidARivalsPrice) {
  RuleTown town;
  for (int euros = 110; euros <= 121; ++euros) town.add_rival(1_eur * euros);
  EXPECT_EQ(targets(town, wanting("119")), "109 kein Preis eines Mitbewerbers");
  EXPECT_EQ(targets(town, wanting("120")), "122 kein Preis eines Mitbewerbers");
  EXPECT_EQ(targets(town, wanting("120", "-- @unique off")), "120");
  town.house().band_enforced = true;
  town.house().rooms[0].ceiling = 115_eur;
  EXPECT_EQ(targets(town, wanting("200")), "109 Ihr Höchstpreis");
  town.house().rooms[0].floor = 110_eur;
  EXPECT_EQ(targets(town, wanting("112")), "112");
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
  town.add_rival(80_eur, {.area = 108});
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
  EXPECT_EQ(standing(0), std::tuple(3, 51, false));
  EXPECT_EQ(standing(1), std::tuple(2, 51, true));
}

TEST(Card, LeavesAnUnpricedNightAsItIs) {
  RuleTown town;
  town.nights = {town.today, town.today + 1};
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
  town.town.set_coordinates({});
  const auto warned = town.price(wanting("90", "-- @radius 1")).result;
  EXPECT_THAT(warned.errors, ElementsAre(StartsWith("Der Umkreis der Kopfzeile")));
  EXPECT_EQ(warned.priced, 2);
}

}  // namespace
}  // namespace belvora::engine::rule
