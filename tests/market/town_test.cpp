/*
 * Checks how Town loads a city's areas through the loader it was built with, raises a revision
 * when the areas differ and finds a house's coordinates, and how star_band turns a star count into
 * two neighbouring classes. The log capture tells the first publication of a city from a later
 * change.
 */
#include "market/town.h"

#include "market/stars.h"
#include "support/log_capture.h"
#include "support/testing.h"

namespace belvora::market {
namespace {

const config::City kGraz{"-1978", "Graz", "Graz, Styria", "at"};

TEST(Town, LoadsTheAreasOfTheCurrentCityOnce) {
  const test::LogCapture log;
  int loads = 0;
  Town town([&](const config::City& city) {
    ++loads;
    return std::vector<model::TownArea>{{.id = 7, .city = city.dest_id}};
  });
  town.publish_city({});
  // Both operands call town_areas(), so a single load proves that the second call was answered
  // from what the first had loaded.
  EXPECT_EQ(town.town_areas(), town.town_areas());
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(log.contains("market changed"));

  town.publish_city(kGraz);
  EXPECT_TRUE(log.contains("market changed"));
  EXPECT_EQ(town.town_areas().at(0).city, kGraz.dest_id);
}

TEST(Town, RaisesTheRevisionOnlyForOtherAreas) {
  Town town;
  town.set_areas({{.id = 7}});
  town.set_areas({{.id = 7}});
  EXPECT_EQ(town.areas_revision(), 1U);
  town.set_areas({{.id = 7, .number = 1}});
  EXPECT_EQ(town.areas_revision(), 2U);
}

TEST(Town, LocatesAHouseByItsBookingId) {
  Town town;
  // Coordinates are keyed by "booking:" plus the booking id, so booking_id "5" matches, while a
  // house whose own id happens to read "booking:5" does not.
  town.set_coordinates(std::vector<model::HotelCoordinates>{{"booking:5", {48.2, 16.4}}});
  EXPECT_EQ(town.known_location({.booking_id = "5"}), (model::Location{48.2, 16.4}));
  EXPECT_FALSE(town.known_location({.id = "booking:5"}));
}

TEST(StarBand, IsTheOwnClassAndTheNext) {
  // The lower class is rounded and kept within 1 to 4, so that lower + 1 is at most 5: 2.5 gives 3
  // and 4, 9.0 gives 4 and 5. Zero and NaN both fall back to 3.
  for (const auto& [stars, lower] :
       {std::pair{2.5, 3}, {0.2, 1}, {4.5, 4}, {9.0, 4}, {0.0, 3}, {std::nan(""), 3}}) {
    EXPECT_THAT(star_band(stars), testing::ElementsAre(lower, lower + 1)) << stars;
  }
}

}  // namespace
}  // namespace belvora::market
