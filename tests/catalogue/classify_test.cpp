/*
 * Checks how a hotel is judged against a house's comparison market. The single tests for stars,
 * kind and place come first, then `classify_hotel`, which joins them into one verdict per offer.
 */
#include "catalogue/classify.h"

#include "support/testing.h"

namespace belvora::catalogue {
namespace {

TEST(Catalogue, HalfStarsMatchBothNeighbours) {
  const std::vector<std::uint8_t> four = {4};
  // 3.5 stands for 3 or 4 stars and 4.5 for 4 or 5, so both match 4. With no stars given the last
  // argument decides, and an empty list lets any number pass.
  for (const double stars : {3.5, 4.0, 4.5}) EXPECT_TRUE(stars_match(stars, four, false)) << stars;
  for (const double stars : {3.0, 5.0, 0.0}) EXPECT_FALSE(stars_match(stars, four, false)) << stars;
  EXPECT_TRUE(stars_match(std::nullopt, four, true));
  EXPECT_TRUE(stars_match(2.0, {}, false));
}

TEST(Catalogue, AHousesOwnKindsReplaceTheMarkets) {
  config::MarketConfig market;
  EXPECT_TRUE(type_allowed(market, 204));
  EXPECT_FALSE(type_allowed(market, 201));
  EXPECT_FALSE(type_allowed(market, std::nullopt));
  market.comparable_kinds = {{201}};
  EXPECT_TRUE(type_allowed(market, 201));
  EXPECT_FALSE(type_allowed(market, 204));
  // An empty list is not the same as none: it lifts the limit, even for an unknown kind.
  market.comparable_kinds->clear();
  EXPECT_TRUE(type_allowed(market, std::nullopt));
}

TEST(Catalogue, AHouseLiesInPlaceByAreaOrRadius) {
  const model::Location home{48, 16};
  const model::Hotel north{.area = 7, .lat = 49, .lon = 16};
  EXPECT_NEAR(distance_km(home, *north.location()), 111.195, 0.001);

  struct Case {
    std::vector<std::uint32_t> areas;
    std::uint32_t radius_km;
    bool inside;
  };
  // Area or radius is enough. The houses are 111.195 km apart, so 112 reaches and 111 does not; 0
  // stands for no radius.
  for (const auto& [areas, km, inside] :
       {Case{{7}, 0, true}, {{8}, 0, false}, {{8}, 112, true}, {{}, 111, false}, {{7}, 1, true}}) {
    const config::MarketConfig market{
        .own_location = home, .focus_areas = areas, .radius_m = km * 1000};
    const model::ComparisonMarket place{
        .location = home, .restriction = {{km ? std::optional<double>(km) : std::nullopt, areas}}};
    EXPECT_EQ(in_location(north, market), inside);
    EXPECT_EQ(classify_hotel(place, north, {}, market).in_place, inside);
  }
}

TEST(Catalogue, ADormBedIsNotComparable) {
  const model::Hotel house{.accommodation_type = 216, .stars = 3.5};
  const auto room = classify_hotel({}, house, {.price = 80_eur}, {});
  EXPECT_TRUE(room.is_comparable());
  EXPECT_EQ(room.kind, "bnb");
  // The half star is rounded up.
  EXPECT_EQ(room.stars, 4);
  EXPECT_FALSE(
      classify_hotel({}, house, {.price = 20_eur, .offer = RoomClass::kDorm}, {}).is_comparable());
}

}  // namespace
}  // namespace belvora::catalogue
