#include "site/reader.h"

#include <gmock/gmock.h>

#include "json/value.h"
#include "runtime/runtime.h"
#include "site/answers.h"
#include "support/browser/browsers.h"
#include "support/sandbox.h"
#include "support/testing.h"

namespace belvora::site {
namespace {

using namespace std::chrono_literals;
using test::must;
using testing::HasSubstr, testing::Optional;

const Destination kVienna{"-1995499", "EUR"};

class SiteReader : public testing::TestWithParam<config::BrowserEngine> {};
INSTANTIATE_TEST_SUITE_P(Engines, SiteReader, test::both_engines(), test::engine_name);

TEST_P(SiteReader, WalksEachListToItsEndAndAsksOnlyForItsHouses) {
  const test::Sandbox sandbox{"booking"};
  const auto house = [](const char* id, int kind, int area, int price) {
    return json::Value{{"id", id},     {"name", "Zum Bären"}, {"kind", kind},
                       {"area", area}, {"stars", 3.5},        {"price", price}};
  };
  // No generated houses, so only the three below exist. At two per page they fill two pages, and
  // finding all three proves that the reader turned the page.
  sandbox["booking"].seed(
      {{"houses", 0},
       {"page_size", 2},
       {"own_houses",
        {house("1", 204, 2, 12000), house("2", 208, 2, 8000), house("3", 204, 5, 9900)}}});
  test::Browsers browsers(GetParam());
  runtime::Runtime runtime;
  Reader reader(browsers.launcher, {sandbox["booking"].url(), kVienna, browsers.settings, 120s});

  const auto areas = must(runtime.block_on(reader.areas()));
  const auto& second = areas.at(1);
  const Date night = "2026-05-01"_date;
  // The first search has no filter and finds all three houses. The second wants kind 204 in the
  // second area: house 2 fails on the kind and house 3 on the area, which leaves house 1.
  const std::vector<Search> searches{{.night = night},
                                     {night, 2, model::make_filter({{204}}, {{second.id}})}};
  const Batch batch = must(runtime.block_on(reader.read(0, searches, 10)));
  runtime.block_on(reader.close());

  EXPECT_EQ(batch.halt, std::nullopt);
  ASSERT_EQ(batch.reads.size(), 2);
  EXPECT_EQ(batch.reads[0].pages, 2);
  EXPECT_EQ(batch.reads[0].observations.size(), 3);
  ASSERT_EQ(batch.reads[1].observations.size(), 1);
  const model::Observation& seen = batch.reads[1].observations[0];
  EXPECT_EQ(seen.hotel_key(), "booking:1");
  EXPECT_EQ(seen.hotel_name, "Zum Bären");
  EXPECT_EQ(seen.district_hint, second.name);
  EXPECT_EQ(seen.stars, 3.5);
  EXPECT_EQ(seen.raw.accommodation_type, 204);
  // Seeded as 12000 cents.
  EXPECT_EQ(seen.price_total, 120_eur);
}

TEST(Screening, AListWithNothingUsableFailsButAnEmptyOrSoldOutOneDoesNot) {
  const Search search{.night = "2026-05-01"_date};
  const auto error_of = [&](std::vector<model::Observation> seen, std::int64_t total) {
    model::ReadResult read{.observations = std::move(seen), .total = total};
    screen_read(read, search, kVienna);
    return read.error;
  };
  // Has no price, which is fine only as long as it is sold out.
  model::Observation offer{.source = "booking",
                           .source_hotel_id = "1",
                           .stay_date = search.night,
                           .currency = "EUR",
                           .is_sold_out = true};
  EXPECT_EQ(error_of({}, 0), std::nullopt);
  EXPECT_EQ(error_of({offer}, 1), std::nullopt);
  // The site claims 80 houses but none was read, so this is a failure and not an empty night.
  EXPECT_THAT(error_of({}, 80), Optional(HasSubstr("no usable offer")));
  // Neither sold out nor priced, the same offer is now of no use, and a list with nothing else
  // fails.
  offer.is_sold_out = false;
  EXPECT_THAT(error_of({offer}, 1), Optional(HasSubstr("no usable offer")));
}

}  // namespace
}  // namespace belvora::site
