/*
 * Checks how hotels are linked to the objects of an account, and how rooms and units are then
 * linked to categories, all on values in memory. match_hotels() takes the accounts read and the
 * hotels without a login and returns records whose scope says which categories a hotel may price;
 * match_categories() works on the categories of one house. A common thread is that doubt ends in a
 * message for the user and not in a guess, so many checks compare the German text itself.
 */
#include "pms/link/categories.h"
#include "pms/link/hotels.h"
#include "pms/link/words.h"
#include "support/testing.h"
#include "util/text.h"

namespace belvora::pms::link {
namespace {

using config::HotelConfig;
using config::UnitKind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

HotelConfig hotel(const std::string& name, std::optional<std::string> object = {}) {
  return {.id = name,
          .name = name,
          .pms = {.username = "post", .password_sealed = "00", .object = std::move(object)}};
}

HotelConfig without_login(const std::string& name) {
  return {.id = name, .name = name};
}

AccountRead account(std::vector<PmsObject> structure, std::vector<HotelConfig> hotels) {
  // The list must not be empty. Braced initialisers are evaluated from left to right, so front()
  // is read twice before the list is moved away.
  return {hotels.front().pms, hotels.front().name, std::move(structure), std::move(hotels)};
}

std::vector<std::string> messages(const std::vector<LinkRecord>& records) {
  std::vector<std::string> texts;
  for (const auto& record : records) {
    // Holds for each record that passes through here: a link is ok exactly when it has a scope and
    // when its message begins with "Verbunden".
    EXPECT_EQ(record.link.ok, record.scope.has_value());
    EXPECT_EQ(record.link.ok, record.link.message.starts_with("Verbunden"));
    texts.push_back(record.link.message);
  }
  return texts;
}

std::vector<std::string> messages(AccountRead read) {
  return messages(match_hotels({std::move(read)}, {}, {}));
}

const PmsObject kSonnhof{
    .id = "s1", .name = "Gästehaus Sonnhof 2", .rooms = {{"DZ", 5}, {"EZ", 2}}};
const PmsObject kAnnex{.id = "b7", .name = " ", .rooms = {{"DZA", 3}}};

TEST(Names, AreComparedByTheirTellingWords) {
  // Umlauts are spelt out, the number is dropped and the joined words are added as one more token.
  // "Hotel zur Au" has no telling word by itself, so just the joined form is left.
  EXPECT_THAT(tokens("Gästehaus Sonnhof 2"),
              ElementsAre("gaestehaus", "sonnhof", "gaestehaussonnhof"));
  EXPECT_THAT(tokens("Hotel zur Au"), ElementsAre("hotelzurau"));
  EXPECT_EQ(compact("Café GRÖßE-Süd"), "cafegroessesued");
}

TEST(HotelMatching, ALoneHotelThatNoObjectNamesGetsTheWholeAccount) {
  const auto records = match_hotels({account({kSonnhof, kAnnex}, {hotel("Krone")})}, {}, {});
  EXPECT_THAT(messages(records), ElementsAre("Verbunden: das ganze Konto · DZ, DZA, EZ"));
  EXPECT_EQ(records[0].scope, Scope::whole_account());
}

TEST(HotelMatching, PairsByNameAndThenTheLastWithTheLast) {
  // "Hotel Sonnhof" finds its object by name, which leaves one hotel and one object with rooms for
  // each other. The object "leer" has no rooms and does not stand in the way. Records keep the
  // order of the hotels.
  const auto records = match_hotels(
      {account({{.id = "leer"}, kAnnex, kSonnhof}, {hotel("Krone"), hotel("Hotel Sonnhof")})}, {},
      {});
  EXPECT_THAT(messages(records), ElementsAre("Verbunden: Objekt b7 · DZA",
                                             "Verbunden: Objekt Gästehaus Sonnhof 2 · DZ, EZ"));
  EXPECT_TRUE(records[1].scope->contains(" dz"));
  EXPECT_FALSE(records[1].scope->contains("DZA"));
}

TEST(HotelMatching, LeavesDoubtToTheUser) {
  // Both names fit the same object, so neither hotel gets it, nor is the other object handed out
  // by elimination. An object with a blank name is offered under its id.
  const auto records = match_hotels(
      {account({kSonnhof, kAnnex}, {hotel("Sonnhof Nord"), hotel("Sonnhof Süd")})}, {}, {});
  EXPECT_THAT(messages(records),
              testing::Each(HasSubstr("am Namen nicht erkennen (Gästehaus Sonnhof 2, b7)")));
  EXPECT_THAT(records[0].link.choices,
              ElementsAre(Choice{"s1", "Gästehaus Sonnhof 2"}, Choice{"b7", "b7"}));
}

TEST(HotelMatching, AChosenObjectIsThatOneOrNone) {
  EXPECT_THAT(messages(account({kSonnhof, kAnnex}, {hotel("Sonnhof", " B7 ")})),
              ElementsAre("Verbunden: Objekt b7 · DZA"));
  // The name would fit the object here, but a choice that no longer exists is not replaced by a
  // match on the name.
  EXPECT_THAT(messages(account({kSonnhof}, {hotel("Sonnhof", "weg")})),
              ElementsAre("das gewählte Objekt „weg“ führt das Konto nicht (mehr) - unter "
                          "Einstellungen → Hotels neu wählen"));
  EXPECT_THAT(messages(account({}, {hotel("Sonnhof", "s1")})),
              ElementsAre(HasSubstr("ließen sich nicht lesen")));
  EXPECT_THAT(messages(account({}, {hotel("Sonnhof")})), ElementsAre("Verbunden: das ganze Konto"));
}

TEST(HotelMatching, ASharedCategoryGoesToTheObjectWithMoreRoomsInIt) {
  // DZ goes to a with 5 rooms against 3 and 1. EZ is tied at 2 and goes to nobody, or two hotels
  // would overwrite each other's price. So b keeps FZ alone, and c is left with no category and
  // therefore no link.
  const std::vector<PmsObject> structure{{.id = "a", .rooms = {{"DZ", 5}, {"EZ", 2}, {"SU", 1}}},
                                         {.id = "b", .rooms = {{"DZ", 3}, {"EZ", 2}, {"FZ", 1}}},
                                         {.id = "c", .rooms = {{"DZ", 1}}}};
  EXPECT_THAT(
      messages(account(structure, {hotel("A", "a"), hotel("B", "b"), hotel("C", "c")})),
      ElementsAre("Verbunden: Objekt a · DZ, SU. Die Kategorien EZ führen mehrere Objekte gleich "
                  "stark, dafür setzt kein Hotel einen Preis",
                  testing::AllOf(testing::StartsWith("Verbunden: Objekt b · FZ. Die Kategorien EZ"),
                                 HasSubstr("Preis; seine Zimmer DZ stehen in Kategorien von A")),
                  "Objekt c gefunden, aber seine Zimmer DZ stehen in Kategorien von A, dort gilt "
                  "dessen Preis. Für eigene Preise braucht es im Hotelprogramm eigene "
                  "Zimmerkategorien"));
}

TEST(HotelMatching, AHotelWithoutLoginJoinsTheOneAccountThatListsIt) {
  const PmsObject twice{.id = "linde", .rooms = {{"LZ", 1}}};
  // "Linde" is listed by both accounts and "Hirsch" by neither, so both stay without a link, and
  // their records come first. "Sonnhof" is found in the second account alone and uses its login,
  // hence session 1, counted from 0.
  const auto records =
      match_hotels({account({twice}, {hotel("Adler")}),
                    account({kSonnhof, kAnnex, twice}, {hotel("Krone", "b7")})},
                   {without_login("Sonnhof"), without_login("Linde"), without_login("Hirsch")}, {});
  EXPECT_THAT(
      messages(records),
      ElementsAre(HasSubstr("mehrere Konten"), HasSubstr("kein Zugang zum Hotelprogramm"),
                  "Verbunden: das ganze Konto · LZ", "Verbunden: Objekt b7 · DZA",
                  "Verbunden über den Zugang von Krone: Objekt Gästehaus Sonnhof 2 · DZ, EZ"));
  EXPECT_EQ(records.front().session, std::nullopt);
  EXPECT_EQ(records.back().session, 1U);
}

TEST(CategoryMatching, AClassGetsEveryCategoryThatSellsIt) {
  // DZ and DZS together have 8 rooms against the 9 configured, and that difference is no problem.
  // EZ is unpriced because the house has no single, X because it has no class.
  const HotelConfig house{.rooms = {config::RoomConfig::with_count(RoomClass::kDouble, 9),
                                    config::RoomConfig::with_count(RoomClass::kTriple, 1)}};
  const auto match = match_categories(house, {{"DZ", "Doppel", 5, RoomClass::kDouble},
                                              {"DZS", " Superior ", 3, RoomClass::kDouble},
                                              {"EZ", "Einzel", 2, RoomClass::kSingle},
                                              {"X", "", 1, {}}});
  ASSERT_EQ(match.rooms.size(), 2U);
  EXPECT_EQ(json::to_text(match.rooms[0]),
            R"({"room":"double","label":"Doppelzimmer","categories":["DZ","DZS"],)"
            R"("category_name":"Doppel, Superior","auto":true,"rooms_here":9,"rooms_there":8,)"
            R"("problem":null})");
  EXPECT_THAT(match.rooms[1].problem.value(), HasSubstr("(„Dreibettzimmer …“ oder 3Z…)"));
  EXPECT_THAT(match.unpriced, ElementsAre("EZ · Einzel", "X"));
}

TEST(CategoryMatching, AUnitGetsOneCategoryOrAProblem) {
  const auto unit = [](UnitKind kind, std::string name = "", std::string category = "") {
    return config::UnitConfig{.kind = kind, .name = name, .pms_category = category};
  };
  const CategoryEntry doubles{"DZ", "", 1, RoomClass::kDouble}, flat{"FW", "Ferienwohnung", 1, {}},
      dorm{"MB", "Mehrbettzimmer", 1, {}}, lake{"SU1", "Seeblick", 1, {}},
      garden{"SU2", "Garten", 1, {}}, plain{"K9", "Komfort", 1, {}};
  // Each unit expects the start of its problem or, without one, its category. DZ is refused even
  // to a house without doubles, since its class already sells it. With two suites, "Suite Garten"
  // takes SU2 by name and leaves SU1 to the one configured before it. A villa may take the last
  // free category K9, whose name says nothing, but not "Ferienwohnung", which speaks for another
  // kind.
  const struct {
    std::vector<config::UnitConfig> units;
    std::vector<CategoryEntry> entries;
    std::vector<std::string> beginnings;
  } cases[] = {
      {{unit(UnitKind::kSuite, "", "dz ")}, {doubles}, {"„DZ“ verkauft schon das Doppelzimmer"}},
      {{unit(UnitKind::kSuite, "", "fw"), unit(UnitKind::kApartment, "", "FW")},
       {flat},
       {"FW", "„FW“ hat schon eine andere Zimmerart"}},
      {{unit(UnitKind::kSuite, "", "ZZ")}, {doubles, flat}, {"die Kategorie „ZZ“ führt"}},
      {{unit(UnitKind::kDorm), unit(UnitKind::kApartment)}, {flat, dorm, plain}, {"MB", "FW"}},
      {{unit(UnitKind::kSuite)},
       {lake, garden},
       {"nicht eindeutig, welche Kategorie es ist (SU1, SU2)"}},
      {{unit(UnitKind::kSuite), unit(UnitKind::kSuite, "Suite Garten")},
       {lake, garden},
       {"SU1", "SU2"}},
      {{unit(UnitKind::kVilla)}, {doubles, plain}, {"K9"}},
      {{unit(UnitKind::kVilla)}, {flat}, {"nicht eindeutig"}},
      {{unit(UnitKind::kVilla)}, {doubles}, {"keine freie Kategorie"}},
  };
  for (const auto& [units, entries, beginnings] : cases) {
    const auto rooms = match_categories({.rooms = {}, .units = units}, entries).rooms;
    ASSERT_EQ(rooms.size(), beginnings.size());
    for (std::size_t i = 0; i < rooms.size(); ++i) {
      EXPECT_THAT(rooms[i].problem.value_or(util::join(rooms[i].categories, ",")),
                  testing::StartsWith(beginnings[i]));
    }
  }
  // A unit with a count of 0 gets no row, not even one with a problem.
  EXPECT_THAT(match_categories({.rooms = {}, .units = {{.count = 0}}}, {flat}).rooms, IsEmpty());
}

}  // namespace
}  // namespace belvora::pms::link
