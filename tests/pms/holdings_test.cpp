/*
 * Stores prices and stock readings for a hotel and reads the tables back, to pin down which rows a
 * new reading replaces, removes or leaves alone.
 */
#include "pms/holdings.h"

#include "support/pms/client.h"

namespace belvora::pms {
namespace {

using enum RoomClass;
using test::must;
using testing::ElementsAre;

struct Holdings : testing::Test, test::Client {
  const config::HotelConfig& hotel = add_hotel("Post");
};

TEST_F(Holdings, ANightWithoutAPriceLosesItsIstOnlyWithinTheSpanRead) {
  const auto keep = [&](const config::HotelConfig& house, int last, std::vector<NightPrice> cells) {
    return must(store_ist(town.store(), house, cells, night(0), night(last), clock.now()));
  };
  keep(add_hotel("Krone"), 2, {{night(0), {}, 70_eur}});
  keep(hotel, 2, {{night(0), {}, 90_eur}, {night(1), {}, 91_eur}, {night(2), {}, 92_eur}});
  // Nights 0 and 1 are read again. Night 0 has no usable price for the double and loses its 90.00,
  // while night 2 lies outside the span and keeps 92.00, as does the other hotel its 70.00.
  EXPECT_EQ(keep(hotel, 1,
                 {{night(0), {}, 0_ct},
                  {night(0), UnitRate{"SU", 2}, 200_eur},
                  {night(0), {}, 80_eur, kTwin},
                  {night(1), {}, 95_eur}}),
            1U);
  EXPECT_THAT(town.texts("SELECT price FROM pms_price_current ORDER BY price"),
              ElementsAre("7000", "9200", "9500"));
}

TEST_F(Holdings, StockIsSummedPerClassAndItsTotalIsNoLessThanWasEverFree) {
  // The two entries of night 0 add up to 14. On night 1 the -1 counts as 0 free, yet the total
  // stays at 14.
  const std::vector<NightStock> stock{
      {night(0), 9}, {night(0), 5}, {night(1), -1}, {night(1), 2, kSingle}};
  EXPECT_EQ(must(store_stock(town.store(), hotel, stock, clock.now())), 3U);
  EXPECT_THAT(town.texts("SELECT room_class || ' ' || available || '/' || total "
                         "FROM inventory_current ORDER BY stay_date, room_class"),
              ElementsAre("double 14/14", "double 0/14", "single 2/4"));
}

TEST_F(Holdings, EachPointOfThePaceKeepsTheReadingTakenNearestToIt) {
  const Date arrival = night(7);
  // The free count equals the days left, so the result shows which reading was kept: 4 is the
  // closest to point 3.
  for (std::int64_t lead = 7; lead >= 4; --lead) {
    must(store_stock(town.store(), hotel, std::vector<NightStock>{{arrival, lead}}, clock.now()));
    clock.advance(std::chrono::days(1));
  }
  EXPECT_THAT(town.texts("SELECT point || ': ' || available FROM inventory_pace ORDER BY point"),
              ElementsAre("3: 4", "7: 7"));
}

}  // namespace
}  // namespace belvora::pms
