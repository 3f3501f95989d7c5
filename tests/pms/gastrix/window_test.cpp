/*
 * Checks how raw answers of the hotel system become typed windows, grids, candidate rows and
 * objects, without a browser or a store. JSON text is parsed into a raw struct and then converted;
 * window() does both steps for a page expected to start at kStart, and sample() gives the page
 * that the grid and row tests share. Codes arrive with stray spaces and in lower case, and must
 * come out as "DZ" or "SU".
 */
#include "pms/gastrix/window.h"

#include "json/codec.h"
#include "pms/gastrix/room_words.h"
#include "pms/gastrix/site.h"
#include "pms/gastrix/structure.h"
#include "support/testing.h"

namespace belvora::pms::gastrix {
namespace {

using enum RoomClass;
using test::error_of;
using test::must;
using testing::ElementsAre;
using testing::Pair;

const Date kStart = "2026-03-02"_date;

// Unreadable JSON returns its own error through BV_TRY, so error_of() sees failures of either step
// in the same way.
Result<Window> window(std::string_view text) {
  return window_from_raw(BV_TRY(json::from_text<RawWindow>(text)), kStart);
}

Window sample() {
  return must(window(R"({"ok": true, "editable": true, "dates": ["20260302", "20260303"],
    "avail": [{"code": " dz", "name": "Doppel", "free": [-1, null]},
              {"code": "SU", "name": "Suite", "free": [2]}],
    "rates": [
      {"categoryCode": " dz", "categoryName": "Doppel", "occupancy": 1, "rateId": "1",
       "prices": [{"cents": 7000}, {"cents": 7100}]},
      {"categoryCode": " dz", "categoryName": "Doppel", "occupancy": 2, "rateId": "2",
       "prices": [{"cents": 9000}, {"cents": 0}]},
      {"categoryCode": " dz", "categoryName": "Doppel", "occupancy": 3, "prices": []},
      {"categoryCode": "SU", "categoryName": "Suite", "occupancy": 4, "rateId": "4", "prices": []},
      {"categoryCode": "SU", "categoryName": "Suite", "occupancy": 3, "rateId": "5", "prices": []},
      {"categoryCode": "SU", "categoryName": "Suite", "occupancy": 2, "rateId": "6", "prices": []}
    ]})"));
}

TEST(RoomWords, TellTheClassByNameAndElseByCode) {
  // The name outranks the code: "Doppelzimmer" with EZ is a double. A name that tells nothing,
  // such as "Komfort", leaves it to the code, while "Vierbett" or "Twin" with DZ yields no class
  // instead of falling back to the double.
  const std::tuple<std::string_view, std::string_view, std::optional<RoomClass>> cases[] = {
      {"Doppelzimmer", "EZ", kDouble},
      {"", " drz", kTriple},
      {"Komfort", "K1", kSingle},
      {"Vierbett", "DZ", {}},
      {"Suite 2", "SU", {}},
      {"", "Z0", {}},
      {"Twin", "DZ", {}},
      {"Dreibett", "ZB", {}},
      {"Doppel/Twin", "TW", kDouble},
      {"Apartment", "APT12", {}},
      {"EINZELZIMMER", "", kSingle},
  };
  for (const auto& [name, code, room_class] : cases) {
    EXPECT_EQ(room_class_of(name, code), room_class) << name << " " << code;
  }
}

TEST(PricePage, IsRefusedUnlessItIsTheOneAskedFor) {
  EXPECT_EQ(error_of(window(R"({"ok": true, "dates": ["20260303"]})")),
            "asked for the prices from 2026-03-02 and got 2026-03-03");
  EXPECT_EQ(error_of(window(R"({"ok": true})")),
            "asked for the prices from 2026-03-02 and got nothing");
  EXPECT_EQ(error_of(window(R"({"ok": true, "dates": ["20260302", "20260230"]})")),
            "the day columns did not carry readable dates");
  EXPECT_EQ(error_of(window(R"({"ok": false, "why": "gone"})")), "gone");
}

TEST(PricePage, AClassIsPricedByItsRowOfNormalOccupancy) {
  // The double takes the row of occupancy 2, so night 0 costs 90.00 and not 70.00. The 0 cents of
  // the next night count as no price, which leaves three of the four amounts. A free count of -1
  // becomes 0, and null gives no entry.
  const std::vector pages{sample()};
  const Grid grid = grid_of(pages, Scope({"DZ"}));
  EXPECT_THAT(grid.cells, ElementsAre(NightPrice{kStart, {}, 90_eur, kDouble}));
  EXPECT_THAT(grid.free, ElementsAre(Pair(Pair("DZ", kStart), 0)));
  EXPECT_EQ(grid.prices.size(), 3U);
  EXPECT_EQ(grid.last, kStart + 1);
  EXPECT_TRUE(grid_of(pages, Scope({"EZ"})).prices.empty());
}

TEST(PricePage, OffersTheBestFittingWritableRowFirst) {
  const Window page = sample();
  const auto rates = [&](std::optional<UnitRate> unit) {
    std::string ids;
    for (const auto* row : candidate_rows(page, {.unit = unit})) ids += row->rate_id.value();
    return ids;
  };
  // The double's normal occupancy comes first, then the single one; the row for 3 has no rateId
  // and is left out. For a suite for 3 the order is the exact row, then occupancy 2, then 4.
  EXPECT_EQ(rates({}), "21");
  EXPECT_EQ(rates({{" su", 3}}), "564");
  EXPECT_EQ(rates({{"", 3}}), "");
}

TEST(PricePage, TakesAmountsWithACommaAndNoSeparators) {
  EXPECT_EQ(json::to_text(Set{"7", kStart, 123405_ct}),
            R"({"rate_id":"7","date":"20260302","money":"1234,05"})");
  // The minus sign must survive although the euro part is zero.
  EXPECT_EQ((Set{.price = -5_ct}).money(), "-0,05");
}

TEST(Structure, TheMainObjectGetsWhatNoOtherClaims) {
  // Group "Hof" leads to object "a", which gets two DZ rooms. Group "Alt" points to an unknown
  // object and "?" is no group, so their rooms fall to the main object. EZ has no room at all but
  // is still listed there with 0.
  const auto objects = objects_from_raw(must(json::from_text<RawObjects>(R"({"ok": true,
    "objects": [{"id": " a ", "name": "Annex"}],
    "groups": [{"name": "Hof ", "object": "a"}, {"name": "Alt", "object": "weg"}],
    "rooms": [{"category": "DZ", "group": " Hof"}, {"category": "DZ", "group": "Hof"},
              {"category": "DZ", "group": "Alt"}, {"category": "SU", "group": "?"}],
    "all": ["DZ", "SU", "EZ"], "names": {"DZ": "Doppel", "SU": "Suite"}})")));
  ASSERT_EQ(objects.size(), 2U);
  EXPECT_EQ(objects[0].name, "Hauptobjekt");
  EXPECT_THAT(objects[0].rooms, ElementsAre(Pair("DZ", 1), Pair("EZ", 0), Pair("SU", 1)));
  EXPECT_THAT(objects[0].classes, ElementsAre(Pair("DZ", kDouble), Pair("EZ", kSingle)));
  EXPECT_THAT(objects[1].rooms, ElementsAre(Pair("DZ", 2)));
}

}  // namespace
}  // namespace belvora::pms::gastrix
