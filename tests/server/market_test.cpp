/*
 * Checks the routes that describe the market, on a small town with twelve hotels and a single
 * night. seed() fills the store while the test server is being built; the constructor then sets
 * the house with its rule, enters its current price and runs one pricing pass. The tests read what
 * the pass left behind. Changing a price, a star rating or an area in seed() shifts the expected
 * orders, marks and percentages in several tests at once.
 */
#include "engine/engine.h"
#include "store/queries/hotels.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using testing::ElementsAre;
using testing::StartsWith;

/// A three-star house that compares itself with area 1 and asks 100 euros, on 2026-03-02.
struct MarketRoutes : testing::Test {
  // Static because the server calls it through `prepare` during its own construction, when the
  // fixture is not complete yet.
  static void seed(test::SeededTown& town) {
    const std::string city = config::City().dest_id;
    town.set_areas(
        {{.id = 101, .city = city, .number = 1, .name = "Old Town", .name_de = "Altstadt"},
         {.id = 102, .city = city, .number = 2, .name = "Docks"}});
    const auto hotel = [&](std::string name, std::uint32_t area, double stars, bool own = false) {
      return town.add_hotel({.name = std::move(name),
                             .area = area,
                             .accommodation_type = 204,
                             .stars = stars,
                             .is_subject = own});
    };
    // Each hotel stands for one case: Bett has an implausibly low price, am Dom and Zentral tie at
    // 80, Hafen lies in the other area, Palais has too many stars, and Voll differs by its third
    // field and is not counted.
    std::vector<test::Offer> offers = {
        {hotel("Post", 101, 3, true), 70_eur}, {hotel("Bett", 101, 3), 9_eur},
        {hotel("am Dom", 101, 3), 80_eur},     {hotel("Zentral", 101, 3), 80_eur},
        {hotel("Hafen", 102, 3), 90_eur},      {hotel("Palais", 101, 5), 95_eur},
        {hotel("Voll", 101, 3), 99_eur, true}};
    // Five suites from 130 to 170 euros, with 150 in the middle.
    for (int i = 0; i < 5; ++i) {
      offers.push_back({.hotel_id = hotel("Suiten", 101, 4),
                        .price = 130_eur + 10_eur * i,
                        .offer = RoomClass::kSuite});
    }
    town.read_night("2026-03-02"_date, offers);
  }

  MarketRoutes() {
    // The areas are in the store already; this hands the same ones to the town that the server
    // asks.
    api.town.set_areas(api.seeded.call(store::queries::areas_of_city, config::City().dest_id));
    api.change_settings([](config::Config& it) {
      it.hotels = {{.id = "post",
                    .booking_id = "1",
                    .strategy = {"-- @areas 1\nSELECT date, room, 100 AS price FROM night"},
                    .rooms = {{.room_class = RoomClass::kDouble, .count = 10}}}};
    });
    // Enters 90 euros as the current price before the pass runs. Against the 100 of the rule this
    // makes the RAISE by 1000 cents that the opportunities show.
    api.post("/api/override", R"({"date":"2026-03-02","class":"double","price":9000})");
    test::must(api.state.engine.reprice_latest(api.settings));
  }

  test::TestServer api{{.prepare = seed}};
};

TEST_F(MarketRoutes, DescribeTheTownAndItsHouses) {
  const auto market = api.get("/api/market").json();
  // "name" prefers the German name, while "listing" keeps the other one. Docks has no German name
  // and falls back to the plain one.
  EXPECT_EQ(json::to_text(market["areas"][0]),
            R"({"hotels":null,"id":101,"listing":"Old Town","name":"Altstadt","number":1})");
  EXPECT_EQ(market["areas"][1]["name"], "Docks");
  EXPECT_EQ(market["whole"], "ganz Wien");
  const auto hotels = api.get("/api/hotels").json();
  // Seven single entries and five times Suiten.
  EXPECT_EQ(hotels.size(), 12);
  EXPECT_EQ(hotels[0]["name"], "Post");
  // The comparison set follows the own house, its names in byte order.
  EXPECT_EQ(hotels[9]["name"], "Zentral");
  // In byte order capitals come before small letters, so "am Dom" follows "Zentral". Palais,
  // outside the comparison set, comes last in spite of its name.
  EXPECT_EQ(hotels[10]["name"], "am Dom");
  EXPECT_EQ(hotels[11]["name"], "Palais");
}

TEST_F(MarketRoutes, MarkEachCompetitorAsTheRuleSeesIt) {
  const auto list = api.get("/api/competitors?date=2026-03-02&class=single").json();
  std::vector<std::string> marked;
  // Collects the names in the order of the answer and appends each mark that is false, so that
  // order and marks are compared together. The rows rise by price, and the tie at 80 is settled by
  // name. The own house is not among them.
  for (const auto& row : list["rows"]) {
    if (row["name"] == "Suiten") continue;
    marked.push_back(row["name"]);
    for (const auto* mark : {"in_rule", "comparable", "plausible", "counted"}) {
      if (row[mark] == false) marked.back() += fmt::format(" !{}", mark);
    }
  }
  EXPECT_THAT(marked, ElementsAre("Bett !plausible", "Zentral", "am Dom", "Hafen !in_rule",
                                  "Palais !comparable", "Voll !counted"));
  EXPECT_EQ(list["rows"][0]["area_name"], "Altstadt");
  EXPECT_EQ(list["rule"]["whole"], true);
  // Area 102 holds just Hafen.
  EXPECT_EQ(api.get("/api/competitors?date=2026-03-02&scope=a102").json()["rows"].size(), 1);
  // A night that was never read gets an answer that says so; a missing date is refused.
  EXPECT_EQ(api.get("/api/competitors?date=2026-03-03").json()["town"]["read"], false);
  EXPECT_EQ(api.get("/api/competitors").refusal(), "400 a date=YYYY-MM-DD parameter is required");
}

TEST_F(MarketRoutes, ListTheOpportunitiesOfAClass) {
  // Neither value is of use as a filter; the row has to come back all the same.
  const auto rows = api.get("/api/opportunities?limit=0&min_confidence=nan").json();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0]["action"], "RAISE");
  EXPECT_EQ(rows[0]["delta"], 1000);
  EXPECT_EQ(api.get("/api/opportunities?class=single").body, "[]");
}

TEST_F(MarketRoutes, ProposeAMarkupOnlyFromEnoughComparableOffers) {
  const auto hint = [&](std::string_view query) {
    return api.get(fmt::format("/api/units/hint?hotel=post&{}", query));
  };
  // The middle suite price of 150 euros lies 50 percent above the 100 euros of the rule.
  EXPECT_EQ(hint("kind=suite").json()["percent"], 50);
  // When no markup can be proposed, the answer still succeeds and gives the reason in "why".
  // Unknown kinds and bases are refused with 400, and the spelling has to match in case.
  EXPECT_THAT(hint("kind=suite&guests=3").json()["why"].get<std::string>(),
              StartsWith("Der Markt"));
  EXPECT_THAT(hint("kind=tent").json()["why"].get<std::string>(), StartsWith("Diese Art"));
  EXPECT_THAT(hint("kind=studio").json()["why"].get<std::string>(), StartsWith("Zu wenige"));
  EXPECT_EQ(hint("kind=Suite").status, 400);
  EXPECT_EQ(hint("kind=suite&base=twin").status, 400);
}

TEST_F(MarketRoutes, PreviewARuleWithoutSavingIt) {
  const auto preview = [&](std::string_view hotel, std::string_view sql) {
    // The body is a JSON array with the fields in order, hotel and then SQL, in place of an
    // object.
    return api.post("/api/strategy/preview", json::to_text(std::array{hotel, sql}));
  };
  EXPECT_EQ(
      preview("post", "SELECT date, room, 104 AS price FROM night").json()["nights"][0]["price"],
      10400);
  // A broken rule is a normal answer with the error inside; an unknown hotel is a refusal.
  EXPECT_EQ(preview("post", "SELEC").json()["outcome"]["errors"].size(), 1);
  EXPECT_EQ(preview("x", "").refusal(), "500 unbekanntes Hotel: x");
  // The target still comes from the saved rule, 100 euros, and not from the 104 tried above.
  EXPECT_EQ(api.get("/api/opportunities").json()[0]["target"], 10000);
}

}  // namespace
}  // namespace belvora::server
