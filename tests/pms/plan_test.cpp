/*
 * Checks how stored target prices become planned changes and which of them are held back. The
 * Judging tests call judge_change and ready_to_send directly, while the Planning tests fill a
 * store through the test client and compare the passed and the blocked list of plan_changes.
 * Prices are judged twice: as planned, and again after sending has rounded them to whole euros. A
 * randomized test restates the rules on its own and holds both stages to them. The remaining tests
 * settle which hotels count as connected, under which category a unit is sent and whose password
 * is used.
 */
#include "pms/plan.h"

#include <map>
#include <random>

#include "config/settle.h"
#include "pms/accounts.h"
#include "pms/sending.h"
#include "support/pms/client.h"

namespace belvora::pms {
namespace {

using enum RoomClass;
using testing::ElementsAre;
using testing::IsEmpty;

/// "day house room cents", and the verdict if there is one.
std::vector<std::string> lines(const std::vector<Change>& changes) {
  // A unit's id takes the place of the class text, so a class and a unit derived from it stay
  // apart, and cents make a missing or extra rounding visible.
  std::vector<std::string> texts;
  for (const Change& change : changes) {
    texts.push_back(fmt::format("{} {} {} {}", change.date.day(), change.property_name,
                                change.unit ? change.unit->id : change.class_text(),
                                change.to.value));
    if (change.blocked) texts.back() += fmt::format(" {}", util::word_of(*change.blocked));
  }
  return texts;
}

// The room row names no class, so the cases that judge kDouble rely on the class a room has by
// default. A bound of 0 means no bound on that side.
config::HotelConfig banded(Cents floor, Cents ceiling) {
  return {.band_enforced = true, .rooms = {{.count = 1, .floor = floor, .ceiling = ceiling}}};
}

struct Planning : testing::Test, test::Client {
  // Hands over the config as it stands at each call, so a test can change hotels or limits and
  // plan again.
  Plan plan() { return test::must(plan_changes(town.store(), config, clock)); }
};

TEST(Judging, HoldsBackByRangeThenBandThenStep) {
  const auto band = banded(80_eur, 130_eur);
  const auto open = banded(0_ct, 0_ct);
  const config::PmsConfig quarter{.max_change_ratio = 0.25};
  // Some rows break two rules to pin the order: 999 is under both 1000 and the floor of 8000 yet
  // counts as impossible, and 7999 against 200 EUR is a fall of 60 percent yet counts as outside
  // the band. The limits themselves pass: 1000, 200000 and, at a ratio of 0.25, 12500 against 100
  // EUR, while 12501 fails. A current price of 0 gives no ratio, so the step is not judged.
  const struct {
    Cents price;
    std::optional<Cents> current;
    config::HotelConfig hotel;
    config::PmsConfig limits;
    std::optional<Verdict> verdict;
  } cases[] = {
      {999_ct, {}, band, {}, Verdict::kImpossible},
      {1000_ct, {}, open, {}, {}},
      {200000_ct, 10_eur, open, {}, {}},
      {200001_ct, {}, open, {}, Verdict::kImpossible},
      {7999_ct, 200_eur, band, quarter, Verdict::kOutsideBand},
      {13001_ct, {}, band, {}, Verdict::kOutsideBand},
      {7999_ct, {}, band, {.respect_band = false}, {}},
      {7999_ct, {}, {.rooms = band.rooms}, {}, {}},
      {12500_ct, 100_eur, band, quarter, {}},
      {12501_ct, 100_eur, band, quarter, Verdict::kTooBig},
      {7499_ct, 100_eur, open, quarter, Verdict::kTooBig},
      {12501_ct, 0_ct, band, quarter, {}},
  };
  for (const auto& [price, current, hotel, limits, verdict] : cases) {
    EXPECT_EQ(judge_change(price, current, kDouble, hotel, limits), verdict) << price.value;
  }
}

TEST(Judging, ASentPriceIsInWholeEurosAndJudgedAgain) {
  const Date night = "2026-03-02"_date;
  const Grid grid{.cells = {{night, {}, 100_eur, kDouble}},
                  .prices = {{{"SU", night, 3}, 230_eur}, {{"SU", night, 2}, 210_eur}}};
  // The floor of 7940 is not a whole euro, so rounding can carry a price across it.
  const auto sent = [&](Change change) {
    change.date = night;
    return ready_to_send(change, grid, banded(7940_ct, 0_ct), {.max_change_ratio = 0.25});
  };
  EXPECT_EQ(sent({.to = 12349_ct}).to, 123_eur);
  EXPECT_EQ(sent({.to = 12350_ct}).to, 124_eur);
  // 79.40 EUR sits exactly on the floor, but 79 EUR would go out, which is below it. Judging only
  // before rounding would let it through.
  EXPECT_EQ(sent({.to = 7940_ct}).blocked, Verdict::kOutsideBand);
  EXPECT_EQ(sent({.to = 150_eur}).blocked, Verdict::kTooBig);
  // The step is measured from the reference if there is one: 150 is 50 percent above the grid's
  // 100 but only about 7 percent above 140.
  EXPECT_EQ(sent({.reference = 140_eur, .to = 150_eur}).blocked, std::nullopt);
  EXPECT_EQ(sent({.to = 50_eur, .by_hand = true}).blocked, std::nullopt);
  // Categories match regardless of case and outer blanks. SU has no price for 4 guests, so the one
  // for 2 is used; FW has none, and the class price of 100 EUR does not stand in for it.
  EXPECT_EQ(sent({.to = 50_eur, .unit = {{.category = "su ", .guests = 3}}}).from, 230_eur);
  EXPECT_EQ(sent({.to = 50_eur, .unit = {{.category = "SU", .guests = 4}}}).from, 210_eur);
  EXPECT_EQ(sent({.to = 50_eur, .unit = {{.category = "FW", .guests = 4}}}).from, std::nullopt);
}

TEST_F(Planning, ListsTheOfferedClassesAndUnitsOfTheHorizonInOrder) {
  config.market.horizon_days = 2;
  // This reference is used again after A has been added, so add_hotel must leave earlier hotels
  // where they are in memory.
  auto& b = add_hotel("B", "b", "pw");
  auto& a = add_hotel("A", "a", "pw");
  // For zwei, 8990 plus 10 percent is 9889, rounded to 9900; eins is lifted to its own floor.
  // Neither leer, with no rooms, nor ohne, with no category, is listed. drei names the same
  // category as zwei once case and blanks are ignored, and the unit configured first keeps it.
  a.units = {{.id = "zwei", .base = kDouble, .percent = 10, .plus = 0_ct, .pms_category = "su"},
             {.id = "leer", .count = 0, .base = kDouble, .pms_category = "FW"},
             {.id = "ohne", .base = kDouble},
             {.id = "eins", .base = kDouble, .floor = 300_eur, .pms_category = "FW"},
             {.id = "drei", .base = kSingle, .percent = 0, .pms_category = " SU"}};
  // Three nights against a horizon of two: the third must not turn up in the plan.
  set_targets(a, kDouble, 3, 8990_ct);
  set_targets(a, kSingle, 1, 5_eur);
  set_targets(a, kTriple, 1, 150_eur);
  set_targets(b, kDouble, 1, 70_eur);
  set_hand_prices({{.house = "a", .date = "2026-03-03", .room = "zwei", .price = 111_eur}});

  const Plan planned = plan();
  // Sorted by night, then house, with classes ahead of units. A precedes B and eins precedes zwei
  // although each pair was added the other way round. The triple target appears in neither list.
  EXPECT_THAT(lines(planned.changes),
              ElementsAre("2 A dz 8990", "2 A eins 30000", "2 A zwei 9900", "2 B dz 7000",
                          "3 A dz 8990", "3 A eins 30000", "3 A zwei 11100"));
  // The hand price of 111 EUR replaces the derived 99 EUR, which is kept as the original.
  EXPECT_EQ(planned.changes.back().original, 99_eur);
  EXPECT_THAT(lines(planned.blocked),
              ElementsAre("2 A ez 500 impossible", "2 A drei 2500 category_taken"));
}

TEST_F(Planning, APriceSetByHandMayLeaveTheBand) {
  auto& hotel = add_hotel("A", "a", "pw");
  hotel.band_enforced = true;
  // Both nights cost 20 EUR, below the test hotel's floor, and only the second is marked as set by
  // hand. Its original is then the rule price.
  set_targets(hotel, kDouble, 2, 20_eur, [&](model::Recommendation& target) {
    if (target.stay_date == night(0)) return;
    target.basis = model::PriceBasis::kHand;
    target.rule_price = 85_eur;
  });
  const Plan planned = plan();
  EXPECT_THAT(lines(planned.blocked), ElementsAre("2 A dz 2000 outside_band"));
  ASSERT_THAT(lines(planned.changes), ElementsAre("3 A dz 2000"));
  EXPECT_EQ(planned.changes[0].original, 85_eur);
}

TEST_F(Planning, ANightThatNothingPricedIsNotSent) {
  auto& hotel = add_hotel("A", "a", "pw");
  hotel.units = {
      {.id = "suite", .base = kDouble, .percent = 10, .plus = 0_ct, .pms_category = "SU"}};
  // Target and current price are equal on each night, yet two nights are listed, so planning does
  // not drop unchanged prices; the basis alone keeps 3 March out, along with the suite derived
  // from it. The class stays at 12345 until it is sent, whereas the suite's 13579.5 is already
  // rounded to 13600.
  set_targets(hotel, kDouble, 3, 12345_ct, [&](model::Recommendation& target) {
    target.current_price = target.target_price;
    if (target.stay_date == night(1)) target.basis = model::PriceBasis::kUnpriced;
  });
  EXPECT_THAT(lines(plan().changes),
              ElementsAre("2 A dz 12345", "2 A suite 13600", "4 A dz 12345", "4 A suite 13600"));
}

/// Random targets, bases, current prices, bands, units and limits: every planned change is one
/// that the judging lets through, and so is every change that a transfer would send of them.
TEST_F(Planning, NoChangeGoesBeyondWhatTheJudgingAllows) {
  // The fixed seed repeats the same draws on each run, so a failing round can be reproduced.
  std::mt19937_64 random(20261228);
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  // A quarter of the draws span all 64 bits, negatives included, to provoke overflow. Another
  // quarter run from -5000 to 304999 cents, across both ends of the plausible range, and the rest
  // are whole euros from 5 to 304.
  const auto amount = [&]() -> Cents {
    switch (random() % 4) {
      case 0: return Cents(static_cast<std::int64_t>(random()));
      case 1: return Cents(static_cast<std::int64_t>(random() % 310'000) - 5'000);
      default: return 1_eur * static_cast<std::int64_t>(5 + random() % 300);
    }
  };
  const auto maybe_amount = [&]() { return chance(70) ? std::optional(amount()) : std::nullopt; };
  const RoomClass classes[] = {kSingle, kDouble, kTriple};
  const model::PriceBasis bases[] = {model::PriceBasis::kRule, model::PriceBasis::kHand,
                                     model::PriceBasis::kUnpriced};
  const char* categories[] = {"SU", "su ", "FW", ""};
  config.market.horizon_days = 7;
  auto& hotel = add_hotel("A", "a", "pw");

  std::size_t checked = 0;
  for (int round = 0; round < 300; ++round) {
    hotel.band_enforced = chance(50);
    hotel.rooms.clear();
    for (const RoomClass room_class : classes) {
      if (chance(80)) {
        hotel.rooms.push_back({.room_class = room_class,
                               .count = static_cast<std::int64_t>(random() % 3),
                               .floor = amount(),
                               .ceiling = amount()});
      }
    }
    hotel.units.clear();
    for (int unit = static_cast<int>(random() % 3); unit > 0; --unit) {
      hotel.units.push_back({.id = fmt::format("u{}", unit),
                             .count = static_cast<std::int64_t>(random() % 2),
                             .base = classes[random() % 3],
                             .percent = static_cast<std::int32_t>(random() % 200) - 50,
                             .plus = Cents(static_cast<std::int64_t>(random() % 4'000) - 2'000),
                             .floor = chance(30) ? amount() : 0_ct,
                             .ceiling = chance(30) ? amount() : 0_ct,
                             .pms_category = categories[random() % 4]});
    }
    config.pms.respect_band = chance(70);
    // A ratio of 0 turns the step limit off; the last entry lies between 0 and 9.99.
    const double ratios[] = {0, 0.1, 0.25, 1, static_cast<double>(random() % 1000) / 100};
    config.pms.max_change_ratio = ratios[random() % 5];
    // Settling has to follow the draws and precede planning. may_go reads the same hotel and
    // config later, so plan and check go by the same settled limits.
    config::settle_config(config);

    std::map<std::pair<Date, RoomClass>, model::Recommendation> targets;
    for (const RoomClass room_class : classes) {
      // Eight nights against a horizon of seven leave one outside. Each target is also recorded by
      // night and class, so that a change can be traced back to it.
      set_targets(hotel, room_class, 8, 0_ct, [&](model::Recommendation& target) {
        target.basis = bases[random() % 3];
        target.current_price = maybe_amount();
        target.target_price = target.basis == model::PriceBasis::kUnpriced && target.current_price
                                  ? *target.current_price
                                  : amount();
        if (target.basis == model::PriceBasis::kHand) target.rule_price = maybe_amount();
        targets[{target.stay_date, room_class}] = target;
      });
    }
    std::vector<model::ManualPrice> hand_prices;
    for (const auto& unit : hotel.units) {
      if (chance(50)) {
        hand_prices.push_back(
            {.house = "a", .date = night(1).text(), .room = unit.id, .price = amount()});
      }
    }
    set_hand_prices(hand_prices);

    Grid grid;
    for (const auto& [key, target] : targets) {
      // About three cells in ten are missing, so sending also meets changes without a price in the
      // grid.
      if (chance(70)) grid.cells.push_back({key.first, {}, amount(), key.second});
    }

    const auto may_go = [&](const Change& change, std::optional<Cents> current) {
      const bool plausible = change.to >= 10_eur && change.to <= 2'000_eur;
      // Units and prices set by hand only have to lie between 10 and 2000 EUR; band and step apply
      // to the other class prices.
      if (change.unit || change.by_hand || !plausible) return plausible;
      const Cents floor = hotel.floor_of(change.room_class);
      const Cents ceiling = hotel.ceiling_of(change.room_class);
      if (config.pms.respect_band && hotel.band_enforced &&
          ((floor > 0_ct && change.to < floor) || (ceiling > 0_ct && change.to > ceiling))) {
        return false;
      }
      // The sign of the current price is tested before the subtraction: a value near the lowest
      // 64-bit number would overflow it, and 0 would end up as the divisor.
      return !(config.pms.max_change_ratio > 0 && current && *current > 0_ct &&
               abs(change.to - *current).as_double() / current->as_double() >
                   config.pms.max_change_ratio);
    };

    const Plan planned = plan();
    for (const std::vector<Change>* list : {&planned.changes, &planned.blocked}) {
      for (const Change& change : *list) {
        SCOPED_TRACE(fmt::format("round {}: {} {} to {}", round, change.date.text(),
                                 change.unit ? change.unit->id : change.class_text(),
                                 change.to.value));
        // A unit's change carries the class it is derived from, so this finds its target too; at
        // throws if a change has no target behind it.
        const model::Recommendation& target = targets.at({change.date, change.room_class});
        EXPECT_NE(target.basis, model::PriceBasis::kUnpriced);
        if (!change.unit) EXPECT_EQ(change.by_hand, target.basis == model::PriceBasis::kHand);
        // A taken category says nothing about the price, so may_go cannot predict this verdict.
        if (change.blocked == Verdict::kCategoryTaken) {
          EXPECT_TRUE(change.unit);
        } else {
          EXPECT_EQ(may_go(change, change.reference), !change.blocked);
        }
        if (change.blocked) continue;

        const Change sent = ready_to_send(change, grid, hotel, config.pms);
        EXPECT_EQ(sent.to.value % 100, 0);
        // Rounding and the grid price can change the verdict reached in planning, so it is worked
        // out anew, with the reference taking precedence over the grid price.
        EXPECT_EQ(may_go(sent, sent.reference ? sent.reference : sent.from), !sent.blocked);
        ++checked;
      }
    }
  }
  // Keeps the test from passing on rounds in which hardly any change gets through to be checked.
  EXPECT_GT(checked, 1'000U);
}

TEST_F(Planning, AStoredLinkCountsForMoreThanTheLogin) {
  // Getrennt has a login but a link that is not ok, and Mit has no login but a link that is. The
  // link decides for both; Ohne has neither and stays unconnected.
  set_targets(add_hotel("Getrennt", "a", "pw"), kDouble, 1, 90_eur);
  set_targets(add_hotel("Ohne"), kDouble, 1, 90_eur);
  auto& linked = add_hotel("Mit");
  linked.units = {{.id = "su", .base = kDouble, .pms_category = "ALT"}};
  set_targets(linked, kDouble, 1, 90_eur);
  set_links({{.hotel = "getrennt", .choices = {{"a", "A"}}},
             {.hotel = "mit", .ok = true, .rooms = {{.room = "su", .categories = {"NEU"}}}}});

  const Plan planned = plan();
  EXPECT_THAT(planned.unconnected, ElementsAre("Getrennt", "Ohne"));
  ASSERT_EQ(planned.changes.size(), 2U);
  // The unit is sent under NEU from the link, not under ALT from its own configuration.
  EXPECT_EQ(planned.changes[1].unit->category, "NEU");

  // Renaming a field makes the stored links unreadable, and they then count as absent. The login
  // decides again, so Getrennt and Mit change places.
  town.execute(R"(UPDATE kv SET value = replace(value, '"choices"', '"x"'))");
  EXPECT_THAT(load_links(town.store()), IsEmpty());
  EXPECT_THAT(plan().unconnected, ElementsAre("Ohne", "Mit"));
}

TEST(UnitCategory, IsTheUnitsOwnEvenWhenItsIdIsTheWordOfAClass) {
  // Both entries are called double, the first for the class and the second for the unit. Taking
  // the first match would put the unit's price on the category DZ.
  const link::Link link{.ok = true,
                        .rooms = {{.room = "double", .categories = {"DZ"}},
                                  {.room = "double", .categories = {"LOFT"}}}};
  EXPECT_EQ(unit_category({.id = "double"}, &link), "LOFT");
}

TEST_F(Planning, APasswordIsBorrowedWithinOneAccountOnly) {
  // The two user names differ only in case and blanks, and the comparison has to cover the umlaut
  // as well. An inactive hotel still lends its password, while the borrower keeps its own object.
  auto& lender = add_hotel("Alt", "Über", "pw");
  lender.active = false;
  auto& borrower = add_hotel("Neu", " über ");
  borrower.pms.adapter = " GASTRIX";
  borrower.pms.object = "neu";
  const auto login = login_for_hotel(config.hotels, borrower);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->password_sealed, lender.pms.password_sealed);
  EXPECT_EQ(login->object, "neu");
  EXPECT_TRUE(transfer_ready(config));

  // A different adapter means a different account, so the password is no longer lent, and the
  // inactive lender does not make a transfer possible by itself.
  borrower.pms.adapter = "other";
  EXPECT_FALSE(transfer_ready(config));
}

}  // namespace
}  // namespace belvora::pms
