/*
 * Checks how settings are read from JSON, written back and brought into shape. Reading fills in
 * missing keys and refuses values of the wrong kind, but lets numbers out of range and duplicates
 * through; settle_config repairs those afterwards and gives ids to houses and units. Smaller tests
 * cover which computer reads, which rooms are offered and how a unit's price follows from its
 * base.
 */
#include "config/config.h"

#include <limits>

#include "config/settle.h"
#include "json/value.h"
#include "support/testing.h"

namespace belvora::config {
namespace {

using test::must;

Result<Config> read(std::string_view text) {
  return Config::from_value(must(json::parse(text)));
}

Config settled(std::string_view text) {
  Config config = must(read(text));
  settle_config(config);
  return config;
}

TEST(Config, MissingKeysTakeTheDefaultRecordsValues) {
  EXPECT_EQ(must(read("{}")), Config{.config_version = 0});
  // Only a file without a version counts as version 0; the default record has 13. Keys are
  // case-sensitive, so Hotels is ignored.
  EXPECT_EQ(must(read(R"({"config_version":13,"Hotels":[{}],"primary_hotel":1})")), Config{});

  const auto house = must(read(R"({"hotels":[{"stars":null,"rooms":[["single",5]],
                                   "units":[{"kind":"suite"}]}]})"))
                         .hotels.at(0);
  EXPECT_EQ(house.stars, std::nullopt);
  EXPECT_EQ(house.rooms_of(RoomClass::kSingle), 5);
  EXPECT_EQ(house.floor_of(RoomClass::kSingle), 79_eur) << "a given room starts as a double";
  EXPECT_EQ(house.ceiling_of(RoomClass::kFamily), 110_eur) << "a missing one is its class's";
  EXPECT_EQ(house.units.at(0).plus, 20_eur);
  EXPECT_EQ(UnitConfig{}, UnitConfig::for_kind(UnitKind::kApartment));
}

TEST(Config, RefusesValuesOfTheWrongKind) {
  // The first fault in the record's own order is reported, so hotels comes before pms although the
  // text has it second. 70000 does not fit 16 bits, variant names are case-sensitive, and a city,
  // unlike the settings as a whole, refuses unknown keys. The last message leaves out the given
  // string, since that place can hold a login.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"market":null})", "invalid type: unit value, expected struct MarketConfig"},
      {R"({"pms":{"enabled":1},"hotels":{}})", "invalid type: map, expected a sequence"},
      {R"({"collection":{"fast_tabs":70000}})", "invalid value: integer `70000`, expected u16"},
      {R"({"ui":{"sidebar_rows":-1}})", "invalid value: integer `-1`, expected usize"},
      {R"({"collection":{"reader":{"name":"a"}}})", "missing field `machine`"},
      {R"({"collection":{"engine":"Edge"}})",
       "unknown variant `Edge`, expected `webview2` or `edge`"},
      {R"({"market":{"city":["1","a","b"]}})",
       "invalid length 3, expected struct City with 4 elements"},
      {R"({"market":{"city":{"zip":"1"}}})",
       "unknown field `zip`, expected one of `dest_id`, `name`, `label`, `country`"},
      {R"({"hotels":[{"pms":"00c0ffee"}]})",
       R"(invalid type: string "…", expected struct PmsLogin)"},
  };
  for (const auto& [text, error] : cases) EXPECT_EQ(test::error_of(read(text)), error);
}

TEST(Config, ReadsBackWhatItWritesAndSharesNothingOfThisComputer) {
  const Config config = must(read(R"({"config_version":13,
      "hotels":[{"id":"a","stars":4,"pms":{"username":"u","password_sealed":"00"},"units":[{}]}],
      "market":{"city":["7","Graz","Graz, Styria","at"],"region":"AT-6"},
      "collection":{"reader":["m","PC"],"engine":"edge","browser_path":"/b"}})"));
  EXPECT_EQ(must(read(config.to_json_text())), config);
  EXPECT_TRUE(config.to_json_text().starts_with(
      R"({"config_version":13,"hotels":[{"id":"a","name":"Neues Hotel","active":true,"area":null,"stars":4.0,)"));

  // What is shared keeps a hotel's adapter and object but loses the user name and password, along
  // with the ui section, the engine and the browser path.
  const json::Value shared = config.shared_value();
  EXPECT_EQ(json::to_text(shared["hotels"][0]["pms"]), R"({"adapter":"gastrix","object":null})");
  EXPECT_FALSE(shared.contains("ui") || shared.contains("config_version") ||
               shared["collection"].contains("engine") ||
               shared["collection"].contains("browser_path"));

  // An unset city or region is left out, whereas a hotel's unset area is written as null.
  const json::Value market = Config{}.to_value()["market"];
  EXPECT_FALSE(market.contains("city") || market.contains("region"));
}

TEST(Config, OnlyTheNamedComputerReadsOnceOneIsNamed) {
  Config config;
  EXPECT_TRUE(is_reading_computer(config, std::nullopt));
  config.collection.reader = {"abc", "Desk"};
  EXPECT_TRUE(is_reading_computer(config, "abc"));
  EXPECT_FALSE(is_reading_computer(config, "ABC"));
  // A computer without a known id may read only while no reader is named.
  EXPECT_FALSE(is_reading_computer(config, std::nullopt));
}

TEST(Rooms, OnlyPricedClassesWithRoomsAreOffered) {
  HotelConfig house;
  house.rooms[0].count = 0;
  EXPECT_FALSE(house.offers_class(RoomClass::kSingle));
  EXPECT_TRUE(house.offers_class(room_class_from_text(" DOUBLE\u00a0")));
  EXPECT_FALSE(house.offers_class(RoomClass::kTwin));
  EXPECT_EQ(room_class_from_text("EZ"), RoomClass::kOther);
}

TEST(Rooms, AUnitFollowsItsBaseInWholeEuros) {
  const Cents most(std::numeric_limits<std::int64_t>::max());
  // The price is rounded to whole euros, halves upwards: 99.50 gives 100 and 100.50 gives 101. It
  // does not fall below 1 euro, as 1 euro less 90 percent shows. Bounds apply after rounding and
  // to the cent: a default unit would cost 135, so a ceiling of 120.50 stands as it is. If the
  // floor is above the ceiling, the floor wins. The last case must not overflow, and ends at a
  // quarter of the largest number.
  const std::tuple<UnitConfig, Cents, UnitPrice> cases[] = {
      {{}, 100_eur, {.price = 135_eur}},
      {UnitConfig::for_kind(UnitKind::kSuite), 8950_ct, {.price = 125_eur}},
      {UnitConfig::for_kind(UnitKind::kDorm), 55_eur, {.price = 25_eur}},
      {{.percent = 0, .plus = -50_ct}, 100_eur, {.price = 100_eur}},
      {{.percent = 0, .plus = 50_ct}, 100_eur, {.price = 101_eur}},
      {{.percent = -90, .plus = 0_ct}, 1_eur, {.price = 1_eur}},
      {{.ceiling = 12050_ct}, 100_eur, {12050_ct, UnitBound::kCeiling}},
      {{.floor = 150_eur, .ceiling = 120_eur}, 100_eur, {150_eur, UnitBound::kFloor}},
      {{.percent = 2147483647, .plus = most}, most, {.price = Cents(most.value / 4)}},
  };
  for (const auto& [unit, base, price] : cases) EXPECT_EQ(unit.price_from_base(base), price);
}

TEST(Settling, GivesEveryHouseAnIdOfItsOwnAndPicksThePrimary) {
  // Ids are trimmed and compared with case, so Alpenhof gets -2 and -3 while alpenhof stays.
  // Without an id, the digits of booking_id serve, 12-34 becoming 1234; without digits, the name
  // does, with a dash for blanks and umlauts. Nothing is left of ÄÖÜ, hence the bare hotel. The
  // first house is inactive, so the second is the primary one.
  const Config config = settled(R"({"hotels":[
      {"id":" Alpenhof ","active":false}, {"id":"Alpenhof"}, {"id":"Alpenhof"}, {"id":"alpenhof"},
      {"booking_id":" 12-34 "}, {"name":"Hotel Müller","booking_id":"none"}, {"name":"ÄÖÜ"},
      {"name":" "}]})");
  std::vector<std::string> ids;
  for (const HotelConfig& hotel : config.hotels) ids.push_back(hotel.id);
  EXPECT_THAT(
      ids, testing::ElementsAre("Alpenhof", "Alpenhof-2", "Alpenhof-3", "alpenhof", "booking:1234",
                                "hotel-hotel-m-ller", "hotel", "hotel-unbenanntes-hotel"));
  EXPECT_EQ(config.primary_hotel, config.hotels[1]);
}

TEST(Settling, GivesEveryUnitAnIdThatNamesNoClass) {
  // A given id is lowercased and loses its blanks. EZ is not kept, so the name takes over, with
  // one s for ß, and its next use gets -2. Double is itself a class and gets a number even on
  // first use, and a name without letters gives way to the kind.
  const Config config = settled(R"({"hotels":[{"units":[
      {"id":"Suite 1"}, {"id":"EZ","name":"Große Suite"}, {"name":"Große Suite"},
      {"name":"Double","guests":2}, {"name":"?!","kind":"holiday_home"}]}]})");
  std::vector<std::string> ids;
  for (const UnitConfig& unit : config.hotels[0].units) ids.push_back(unit.id);
  EXPECT_THAT(ids, testing::ElementsAre("suite1", "grose-suite", "grose-suite-2", "double-2",
                                        "holiday-home"));
}

TEST(Settling, BringsValuesIntoRange) {
  // A ceiling not above the floor becomes the floor plus 10000 cents, at most 1000000: a floor of
  // 12000 gives 22000, one of 995000 stops at the limit. For a unit, a ceiling of 0 stays. Of two
  // rooms of one class the first counts, and the list is put in class order. A horizon of 0 moves
  // to the nearest limit, 7, while stars of 5.5 or a city with an uppercase country code are
  // dropped altogether.
  const std::pair<const char*, const char*> given_and_settled[] = {
      {R"({"hotels":[{"area":0,"stars":5.5,"pms":["x"," ","00"," "],"strategy":["SELECT 1 \n"]}]})",
       R"({"hotels":[{"id":"hotel-neues-hotel","stars":null,"pms":["x","","",""],
                      "strategy":["SELECT 1"]}]})"},
      {R"({"hotels":[{"id":"a","rooms":[
          ["double",-1,12000,9000,-5,0,7,["three_singles","twin","double","twin"]], ["twin"],
          ["single",20000,995000,0], ["suite",1], ["double",9], ["triple",1,0,0], ["twin",2]]}]})",
       R"({"hotels":[{"id":"a","rooms":[["single",10000,995000,1000000],
          ["double",0,12000,22000,0,0,7,["double","twin"]], ["triple",1,0,10000], ["twin"],
          ["suite",1]]}]})"},
      {R"({"hotels":[{"id":"a","units":[
          ["x","twin"," ",2,1,"suite",600,-2000000,12000,10000,0,"  A\u0085P\t\n"],
          ["y","tent","Z",0,1,"other",-95,0,12000,0]]}]})",
       R"({"hotels":[{"id":"a","units":[
          ["x","twin","Zweibettzimmer",2,1,"double",500,-1000000,12000,22000,0,"AP",["twin"]],
          ["y","tent","Z",1,1,"single",-90,0,12000,0]]}]})"},
      {R"({"market":{"city":["12a","Graz","Graz","at"],"horizon_days":365,"price_band_factor":1,
                     "property_types":[219,0,204,204,-5,201]}})",
       R"({"market":{"property_types":[204,219]}})"},
      {R"({"market":{"city":["1","Graz","Graz","AT"],"horizon_days":0,"price_band_factor":30}})",
       R"({"market":{"horizon_days":7,"price_band_factor":20}})"},
      {R"({"market":{"city":[" -123 ","Ulm","Ulm","de"]}})",
       R"({"market":{"city":[" -123 ","Ulm","Ulm","de"]}})"},
      {R"({"pricing":[-5,2000000,1.5,7],"collection":[null,500,0,9,20,12,200,true,5000,5]})",
       R"({"pricing":[0,1000000,-0.2,14],"collection":[null,500,1,4,16,10,500,true,1440,10]})"},
      {R"({"pms":[true," https://h.example// ",0,0.01]})",
       R"({"pms":[true,"https://h.example",1,0.05]})"},
      {R"({"pms":[true,"///",25000,-0.3]})",
       R"({"pms":{"enabled":true,"max_nights_per_run":20000}})"},
      {R"({"ui":{"sidebar_min_confidence":2,"urgent_opportunity":0,"urgent_lead_days":999}})",
       R"({"ui":{"sidebar_min_confidence":1,"urgent_opportunity":1,"urgent_lead_days":365}})"},
  };
  for (const auto& [given, expected] : given_and_settled) {
    // The expected side is only read, not settled, so a key missing there stands for the default
    // value.
    EXPECT_EQ(settled(given).to_json_text(), must(read(expected)).to_json_text());
  }
}

TEST(Settling, CutsWhatIsTooLong) {
  Config config{.hotels = {{.units = std::vector<UnitConfig>(45)}}};
  // Each ü takes two bytes, so 40,002 bytes are cut to 40,000 without splitting a character.
  for (int i = 0; i < 20'001; ++i) config.hotels[0].strategy.sql += "ü";
  settle_config(config);
  EXPECT_EQ(config.hotels[0].units.size(), 40U);
  EXPECT_EQ(config.hotels[0].strategy.sql.size(), 40'000U);
}

}  // namespace
}  // namespace belvora::config
