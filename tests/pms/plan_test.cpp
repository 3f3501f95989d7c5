#include "pms/plan.h"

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
  std::vector<std::string> texts;
  for (const Change& change : changes) {
    texts.push_back(fmt::format("{} {} {} {}", change.date.day(), change.property_name,
                                change.unit ? change.unit->id : change.class_text(),
                                change.to.value));
    if (change.blocked) texts.back() += fmt::format(" {}", util::word_of(*change.blocked));
  }
  return texts;
}

config::HotelConfig banded(Cents floor, Cents ceiling) {
  return {.band_enforced = true, .rooms = {{.count = 1, .floor = floor, .ceiling = ceiling}}};
}

struct Planning : testing::Test, test::Client {
  Plan plan() { return test::must(plan_changes(town.store(), config, clock)); }
};

TEST(Judging, HoldsBackByRangeThenBandThenStep) {
  const auto band = banded(80_eur, 130_eur);
  const auto open = banded(0_ct, 0_ct);
  const config::PmsConfig quarter{.max_change_ratio = 0.25};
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
  const auto sent = [&](Change change) {
    change.date = night;
    return ready_to_send(change, grid, banded(7940_ct, 0_ct), {.max_change_ratio = 0.25});
  };
  EXPECT_EQ(sent({.to = 12349_ct}).to, 123_eur);
  EXPECT_EQ(sent({.to = 12350_ct}).to, 124_eur);
  EXPECT_EQ(sent({.to = 7940_ct}).blocked, Verdict::kOutsideBand);
  EXPECT_EQ(sent({.to = 150_eur}).blocked, Verdict::kTooBig);
  EXPECT_EQ(sent({.reference = 140_eur, .to = 150_eur}).blocked, std::nullopt);
  EXPECT_EQ(sent({.to = 50_eur, .by_hand = true}).blocked, std::nullopt);
  EXPECT_EQ(sent({.to = 50_eur, .unit = {{.category = "su ", .guests = 3}}}).from, 230_eur);
  EXPECT_EQ(sent({.to = 50_eur, .unit = {{.category = "SU", .guests = 4}}}).from, 210_eur);
  EXPECT_EQ(sent({.to = 50_eur, .unit = {{.category = "FW", .guests = 4}}}).from, std::nullopt);
}

TEST_F(Planning, ListsTheOfferedClassesAndUnitsOfTheHorizonInOrder) {
  config.market.horizon_days = 2;
  auto& b = add_hotel("B", "b", "pw");
  auto& a = add_hotel("A", "a", "pw");
  a.units = {{.id = "zwei", .base = kDouble, .percent = 10, .plus = 0_ct, .pms_category = "su"},
             {.id = "leer", .count = 0, .base = kDouble, .pms_category = "FW"},
             {.id = "ohne", .base = kDouble},
             {.id = "eins", .base = kDouble, .floor = 300_eur, .pms_category = "FW"},
             {.id = "drei", .base = kSingle, .percent = 0, .pms_category = " SU"}};
  set_targets(a, kDouble, 3, 8990_ct);
  set_targets(a, kSingle, 1, 5_eur);
  set_targets(a, kTriple, 1, 150_eur);
  set_targets(b, kDouble, 1, 70_eur);
  set_hand_prices({{.house = "a", .date = "2026-03-03", .room = "zwei", .price = 111_eur}});

  const Plan planned = plan();
  EXPECT_THAT(lines(planned.changes),
              ElementsAre("2 A dz 8990", "2 A eins 30000", "2 A zwei 9900", "2 B dz 7000",
                          "3 A dz 8990", "3 A eins 30000", "3 A zwei 11100"));
  EXPECT_EQ(planned.changes.back().original, 99_eur);
  EXPECT_THAT(lines(planned.blocked),
              ElementsAre("2 A ez 500 impossible", "2 A drei 2500 category_taken"));
}

TEST_F(Planning, APriceSetByHandMayLeaveTheBand) {
  auto& hotel = add_hotel("A", "a", "pw");
  hotel.band_enforced = true;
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

TEST_F(Planning, AStoredLinkCountsForMoreThanTheLogin) {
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
  EXPECT_EQ(planned.changes[1].unit->category, "NEU");

  town.execute(R"(UPDATE kv SET value = replace(value, '"choices"', '"x"'))");
  EXPECT_THAT(load_links(town.store()), IsEmpty());
  EXPECT_THAT(plan().unconnected, ElementsAre("Ohne", "Mit"));
}

TEST(UnitCategory, IsTheUnitsOwnEvenWhenItsIdIsTheWordOfAClass) {
  const link::Link link{.ok = true,
                        .rooms = {{.room = "double", .categories = {"DZ"}},
                                  {.room = "double", .categories = {"LOFT"}}}};
  EXPECT_EQ(unit_category({.id = "double"}, &link), "LOFT");
}

TEST_F(Planning, APasswordIsBorrowedWithinOneAccountOnly) {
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

  borrower.pms.adapter = "other";
  EXPECT_FALSE(transfer_ready(config));
}

}  // namespace
}  // namespace belvora::pms
