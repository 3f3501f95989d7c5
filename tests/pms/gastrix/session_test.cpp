#include "hotel_system.h"
#include "pms/sending.h"

namespace belvora::pms::gastrix {
namespace {

using enum RoomClass;
using test::error_of;
using test::must;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

const Credentials kLindenhof{"lindenhof", "linde-1904"};

struct Sessions : testing::Test, HotelSystem {
  explicit Sessions(Waits waits = {}) : HotelSystem(config::BrowserEngine::kWebview2, waits) {}

  // Blocks until the task has finished and returns its result, so nested calls such as
  // must(run(...)) run strictly one after the other.
  template <typename T>
  T run(Task<T> task) {
    return desk.runtime.block_on(std::move(task));
  }
};

TEST_F(Sessions, ReadTheObjectsThroughSpansAndDecoys) {
  const auto session = must(run(adapter.connect(config, kLindenhof)));
  const auto objects = must(run(session->read_structure()));
  run(session->close());

  ASSERT_EQ(objects.size(), 3U);
  EXPECT_TRUE(objects[0].rooms.empty());
  EXPECT_EQ(objects[1].name, "Hotel Lindenhof");
  EXPECT_THAT(objects[1].rooms, ElementsAre(Pair("3Z", 4), Pair("DZ", 18), Pair("EZ", 6),
                                            Pair("SEM", 1), Pair("SU", 2)));
  EXPECT_THAT(objects[2].classes, ElementsAre(Pair("DZA", kDouble), Pair("EZA", kSingle)));
}

TEST_F(Sessions, WriteNothingUnreadOutsideTheScopeOrIntoAClassesCategory) {
  const Scope scope({"DZ", "SU"});
  // Each change fails in its own way: the scope leaves out the single rooms, the category "apt"
  // does not exist, and "DZ" exists but belongs to a room class, so a unit may not write its price
  // there.
  const std::vector<Change> changes{
      {.date = night(0), .room_class = kSingle, .to = 50_eur},
      {.date = night(0), .to = 50_eur, .unit = {{.name = "Loft", .category = "apt"}}},
      {.date = night(0), .to = 50_eur, .unit = {{.category = "DZ"}}}};
  const std::vector items{item_of(changes[0]), item_of(changes[1]), item_of(changes[2])};

  const auto session = must(run(adapter.connect(config, kLindenhof)));
  // Without a grid there is nothing to check the items against, so the whole call is refused
  // instead of each item.
  EXPECT_EQ(error_of(run(session->write_prices(items, true, scope))),
            "the horizon has not been read");
  must(run(session->read_grid(night(0), night(0), scope)));
  const auto outcome = must(run(session->write_prices(items, true, scope)));
  run(session->close());

  // The first two changes lack a place to write to and are told as notes, the second with its
  // category in capitals. The third has one and is therefore reported as failed.
  EXPECT_THAT(missing_rate_notes(changes, outcome),
              ElementsAre(HasSubstr("keine Zimmerart für ez"),
                          HasSubstr("keine Kategorie „APT“ — die Preise für Loft")));
  EXPECT_THAT(outcome.failed, ElementsAre(Pair(items[2], HasSubstr("eine eigene Kategorie"))));
  EXPECT_TRUE(gastrix.state()["posts"].empty());
}

TEST_F(Sessions, ReadAnOddPricePageAndPostNothingWhenItsFormLacksAField) {
  // The page is irregular on purpose: one link has an extra path segment, cells are left unclosed,
  // the code is in lower case, and the last row has one price for three nights.
  const std::string page = R"(<meta charset="utf-8"><form id="form"></form><table class="rateplan">
    <tr><th><a href="/Preise/x/20260302"></a><th><a href="/Preise//20260303"></a>
        <th><a href="/Preise//20260304"></a>
    <tr><th>Doppel<th>dz<td class="dp_avail">4
    <tr><td class="rates_stick_1">Standard 2<td><input name="in[20260302r7][x]" value="1.234,5 €">
        <td> 89 <td>-
    <tr><td class="rates_stick_1">Zu kurz 1<td>55</table>)";
  const auto session = must(run(adapter.connect(config, kLindenhof)));
  const json::Value odd_page{{"effect", "answer"}, {"status", 200}, {"body", page}};
  gastrix.switches({{"faults", json::Value::array({odd_page})}});

  const Scope all = Scope::whole_account();
  const Grid grid = must(run(session->read_grid(night(0), night(2), all)));
  const auto outcome = must(run(session->write_prices({{.night = night(0)}}, true, all)));
  run(session->close());

  // "1.234,5 €" is read the German way as 1234.50 euros, from an input, and " 89 " from plain
  // text; "-" gives no price. The short row is left out entirely, because its 55 could not be
  // assigned to a night with certainty, and so is the stock, with one cell for three nights.
  EXPECT_THAT(grid.prices, ElementsAre(Pair(std::tuple("DZ", night(0), 2), 123450_ct),
                                       Pair(std::tuple("DZ", night(1), 2), 89_eur)));
  EXPECT_TRUE(grid.stock.empty());
  // The input on the page ends in [x] where the write needs [money]. Posting a field that the form
  // does not have is refused, and the error names it.
  EXPECT_THAT(outcome.failed, ElementsAre(Pair(testing::_,
                                               "these prices are not on the page: "
                                               "in[20260302r7][money]")));
}

TEST_F(Sessions, AProbeShowsNoPassword) {
  // The report of a probe repeats the values of inputs, so the one of type password has to be left
  // out while "wirt" stays visible.
  set_switches(R"({"faults": [{"effect": "answer", "status": 200, "path": "/Kanal",
      "body": "<html><input name=user value=wirt><input type=password value=streng>"}]})");
  EXPECT_THAT(must(run(adapter.probe(config, kLindenhof, "Kanal"))),
              testing::AllOf(HasSubstr(R"("value":"wirt")"), testing::Not(HasSubstr("streng"))));
}

/// A refused sign-in shows only by the wait running out.
struct SigningIn : Sessions {
  SigningIn() : Sessions({.sign_in = std::chrono::seconds(8)}) {}
};

TEST_F(SigningIn, IsTriedOnceMoreWithoutCookiesAndPassesAnyPasswordOn) {
  // Quotes, a backslash, a closing script tag and U+2028 can each end a string or a script when
  // inserted as they are, so the sign-in succeeds only if they are escaped on the way into the
  // page.
  const Credentials odd{"o'hara\"", "\\\"); alert(1) </script> ü\u2028"};
  gastrix.seed(
      {{"accounts", json::Value::array({{{"user", odd.username}, {"password", odd.password}}})}});
  // Spoils the cookies once: the first attempt meets the page's complaint, and the second, which
  // starts without cookies, gets through. That makes two recorded sign-ins.
  gastrix.switches({{"spoil_cookies", 1}});
  run(must(run(adapter.connect(config, odd)))->close());
  EXPECT_EQ(gastrix.state()["sign_ins"].size(), 2U);
  EXPECT_TRUE(log.contains("Ihre Sitzung ist ungültig"));
}

TEST_F(SigningIn, AWrongPasswordIsToldInThePagesWordsAndShownNowhere) {
  const std::string error = error_of(run(adapter.connect(config, {"lindenhof", "nicht-1904"})));
  EXPECT_THAT(error, testing::StartsWith("after a first attempt failed: the login page did not let "
                                         "us through; it says: "));
  EXPECT_THAT(error, HasSubstr("Benutzername oder Passwort ist falsch."));
  // The error and the log are searched together, since the password could leak through either.
  EXPECT_THAT(error + log.text(), testing::Not(HasSubstr("nicht-1904")));
  EXPECT_EQ(gastrix.state()["sign_ins"].size(), 2U);
}

// Runs once for each browser engine, which GetParam() hands to HotelSystem, and without a pause
// while probing.
struct Probing : testing::TestWithParam<config::BrowserEngine>, HotelSystem {
  Probing() : HotelSystem(GetParam(), {.probe_pause = {}}) {}
};

TEST_P(Probing, DescribesAPageAndLeavesAnOpenSessionOfTheSameLoginAlone) {
  auto& runtime = desk.runtime;
  const auto session = must(runtime.block_on(adapter.connect(config, kLindenhof)));
  // The probe signs in with the login of the session that is still open. Reading the structure
  // afterwards shows that the session was neither signed out nor closed; "(no error)" is what
  // error_of() returns for a success.
  const auto text = must(runtime.block_on(adapter.probe(config, kLindenhof, "//Info/Zimmer")));
  EXPECT_EQ(error_of(runtime.block_on(session->read_structure())), "(no error)");
  runtime.block_on(session->close());

  auto page = must(json::parse(text));
  // The base address ends in slashes and the probed path begins with two, yet a single one remains
  // between them.
  EXPECT_EQ(page["url"], gastrix.url() + "/Info/Zimmer");
  EXPECT_EQ(page["headings"], json::Value::array({"Zimmer"}));
  EXPECT_EQ(json::to_text(page["sample"][0]), R"(["Gruppe","Nr.","Ersatz","Kategorie"])");

  set_switches(R"({"faults": [{"effect": "drop", "path": "/To-Do"}]})");
  // The error names the path as it was opened, with the leading slash that the caller had left
  // out.
  EXPECT_THAT(error_of(runtime.block_on(adapter.probe(config, kLindenhof, "To-Do"))),
              testing::StartsWith("probing failed: opening /To-Do"));
}

INSTANTIATE_TEST_SUITE_P(Engines, Probing, test::both_engines(), test::engine_name);

}  // namespace
}  // namespace belvora::pms::gastrix
