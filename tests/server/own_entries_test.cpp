/*
 * Checks what the user enters by hand: events, offer templates and preferences, overrides and
 * prices per night. Each test posts to the API and then looks at the result, either through a GET
 * or, for overrides and hand prices, directly in the store. The clock stands at 2026-03-02 09:00
 * UTC and moves only when a test advances it; the generated ids and the limit for past nights
 * depend on that.
 */
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::StartsWith;

/// Events, templates and prices that the user enters. Today is 2026-03-02.
struct OwnEntries : testing::Test {
  OwnEntries() {
    api.change_settings([](config::Config& it) {
      it.market.region = "at-9";
      it.hotels = {{.id = "post", .units = {{.id = "suite"}}}};
    });
  }

  // Reads the JSON list under the key manual_prices and gives one "id price" text per entry, so a
  // test sees what was stored and not what a route makes of it.
  [[nodiscard]] std::vector<std::string> hand_prices() const {
    return api.seeded.texts(
        "SELECT (j.value ->> 'id') || ' ' || (j.value ->> 'price') "
        "FROM kv, json_each(kv.value) j WHERE kv.key = 'manual_prices'");
  }

  test::TestServer api{{.market = test::TownSize{}}};
};

TEST_F(OwnEntries, BadOnesAreRefusedAndChangeNothing) {
  // Route, body and the beginning of the refusal. Several bodies have more than one fault and so
  // fix the order of the checks: label and impact are looked at before the date "x". Others sit
  // just past a limit: an impact of 2.01 where 2 is accepted, 65537 bytes, yesterday's night. The
  // id with a leading space is trimmed before it is recognised as a built-in template.
  const std::array<std::string, 3> cases[] = {
      {"calendar/events", R"({"from":"2026-04-01"})", "not an event: missing field `label`"},
      {"calendar/events", R"({"from":"x","label":" ","impact":9})", "ein Termin braucht"},
      {"calendar/events", R"({"from":"x","label":"a","impact":2.01})", "der Nachfragefaktor"},
      {"calendar/events", R"({"from":"2026-02-30","label":"a"})", "kein gültiges Datum"},
      {"calendar/events", R"(["2026-04-02","2026-04-01","a"])", "das Ende liegt vor"},
      {"offer/prefs", "[]", "an object"},
      {"offer/prefs", std::string(65'537, ' '), "too large"},
      {"offer/templates", R"({"name":" ","body":"b"})", "Eine Vorlage braucht"},
      {"offer/templates", R"({"id":" bv-de-warm","name":"a","body":"b"})", "Die mitgelieferten"},
      {"offer/templates", R"({"name":"a","body":"b","lang":"d3-AT"})", "„d3-AT“ ist kein"},
      {"override", R"({"date":"2026-3-3","class":"double"})", "date must be a calendar date"},
      {"override", R"({"date":"2026-03-03","class":"double","price":0})", "price must be"},
      {"prices/manual", R"({"house":"x","cells":[]})", "dieses Haus gibt es nicht"},
      {"prices/manual", R"(["post",[]])", "keine Felder gewählt"},
      {"prices/manual", R"(["post",[["2026-03-01","dz"]]])", "2026-03-01 ist keine kommende"},
      {"prices/manual", R"(["post",[["2026-03-02","DZ"]]])", "DZ ist keine Zimmerart"},
      {"prices/manual", R"(["post",[["2026-03-02","dz",9000],["2026-03-03","dz",999]]])",
       "ein Preis liegt zwischen"}};
  for (const auto& [route, body, refusal] : cases) {
    EXPECT_THAT(api.post("/api/" + route, body).refusal(), StartsWith("400 " + refusal));
  }
  // The last case held a good price next to a bad one. Nothing may be stored, so a list is saved
  // as a whole or not at all.
  EXPECT_THAT(hand_prices(), IsEmpty());
  EXPECT_THAT(api.get("/api/holidays").json()["own"], IsEmpty());
  EXPECT_EQ(api.get("/api/offer/templates").body, "[]");
  EXPECT_EQ(api.get("/api/offer/prefs").body, "{}");
}

TEST_F(OwnEntries, EventsAreAddedReplacedAndRemovedByNight) {
  // Asks for about a thousand nights. 399 remain after one is deleted, so the span is cut to 400.
  // The label is trimmed, and that lets the next event, "Messe", replace the night of 2026-04-02
  // instead of adding to it.
  api.post("/api/calendar/events", R"({"from":"2026-04-01","to":"2029-01-01","label":" Messe "})");
  api.post("/api/calendar/events", R"({"from":"2026-04-02","label":"Messe","impact":2})");
  api.ask("DELETE", "/api/calendar/events", R"({"label":"Messe","date":"2026-04-01"})");
  const auto own = api.get("/api/holidays").json()["own"];
  ASSERT_EQ(own.size(), 399);
  EXPECT_EQ(json::to_text(own[0]),
            R"({"date":"2026-04-02","impact":2.0,"kind":"own","label":"Messe","source":"user"})");
  // The impact an event gets when none is given.
  EXPECT_EQ(own[1]["impact"], 1.2);
  // Without a date, all nights with this label go.
  api.ask("DELETE", "/api/calendar/events", R"({"label":"Messe"})");
  EXPECT_THAT(api.get("/api/holidays").json()["own"], IsEmpty());
}

TEST_F(OwnEntries, TheCalendarIsRefreshedAlsoWithoutItsServices) {
  // Two sources cannot be reached, which the report lists as errors. The built-in holidays are
  // stored nevertheless, and the sync counts as done.
  const auto report = api.post("/api/calendar/sync").json();
  EXPECT_EQ(report["errors"].size(), 2);
  const auto calendar = api.get("/api/holidays").json();
  EXPECT_EQ(calendar["region"]["name"], "Wien");
  EXPECT_EQ(calendar["synced_at"], api.clock.now_rfc3339());
  EXPECT_EQ(calendar["sources"][0]["rows"], report["builtin"]);
  // Easter Monday falls on 2026-04-06 and is the next holiday after the test's today.
  EXPECT_EQ(calendar["upcoming"][0]["label"], "Ostermontag");
}

TEST_F(OwnEntries, TwoTemplatesOfOneSecondAreBothKept) {
  const auto save = [&](std::string_view name) {
    const json::Value body{{"name", name}, {"lang", "de-AT"}, {"body", "Grüß Gott"}};
    return api.post("/api/offer/templates", json::to_text(body)).json()["id"];
  };
  // The id is the time to the second. The clock stands still, so the second template would get the
  // same id and overwrite the first; it takes the next second instead.
  EXPECT_EQ(save("b"), "own-20260302090000");
  EXPECT_EQ(save("A"), "own-20260302090001");
  // Listed by name, not in the order of saving.
  EXPECT_EQ(api.get("/api/offer/templates").json()[0]["name"], "A");
  // The hyphen is encoded: the id in the path has to be decoded before it is looked up.
  const auto* first = "/api/offer/templates/own%2D20260302090000";
  EXPECT_EQ(api.ask("DELETE", first).json()["action"], "template deleted");
  EXPECT_EQ(api.ask("DELETE", first).refusal(), "400 Diese Vorlage gibt es nicht.");
  EXPECT_EQ(api.get("/api/offer/templates").json().size(), 1);

  api.post("/api/offer/prefs", R"({"gruß":[1,2.0]})");
  // Kept as the text that was sent; reading and writing it anew could turn 2.0 into 2.
  EXPECT_EQ(api.get("/api/offer/prefs").body, R"({"gruß":[1,2.0]})");
}

TEST_F(OwnEntries, AnOverrideIsSetAndCleared) {
  const auto* stored = "SELECT property_key || room_class || price FROM own_rate_override";
  // The class is trimmed and put in lower case before it is stored.
  api.post("/api/override", R"({"date":"2026-03-03","class":" Double","price":9900})");
  EXPECT_THAT(api.seeded.texts(stored), ElementsAre("postdouble9900"));
  // Leaving the price out is how an override is cleared.
  EXPECT_EQ(api.post("/api/override", R"({"date":"2026-03-03","class":"double"})").json()["action"],
            "override_cleared");
  EXPECT_THAT(api.seeded.texts(stored), IsEmpty());
}

TEST_F(OwnEntries, HandPricesAreKeptOncePerCellAndSentWhenThereIsALogin) {
  const auto set = [&](std::string_view cells) {
    return api.post("/api/prices/manual", fmt::format(R"(["post",[{}]])", cells)).json()["action"];
  };
  // The cell of 2026-03-03 comes twice and the later price wins. The entries are stored by date,
  // not in the order sent.
  EXPECT_EQ(set(R"(["2026-03-04","suite",30000],["2026-03-02","dz",9000],
                   ["2026-03-03","dz",9100],["2026-03-03","dz",9200])"),
            "saved");
  EXPECT_THAT(hand_prices(), ElementsAre("post|2026-03-02|dz 9000", "post|2026-03-03|dz 9200",
                                         "post|2026-03-04|suite 30000"));

  // A day later the price for 2026-03-02 lies in the past and is dropped with the next save.
  api.clock.advance(std::chrono::hours(24));
  api.change_settings([&](config::Config& it) {
    it.pms.enabled = true;
    // Sealed with the server's own sealer, so that the server can open the password when it signs
    // in.
    it.hotels[0].pms = {.username = "anna", .password_sealed = api.sealer.seal("pw").value()};
  });
  // A cell without a price removes the stored one. With a login set, the answer is "sending"
  // instead of "saved".
  EXPECT_EQ(set(R"(["2026-03-04","suite"])"), "sending");
  EXPECT_THAT(hand_prices(), ElementsAre("post|2026-03-03|dz 9200"));
  // The answer does not wait for the hotel system, so the sign-in is polled for.
  EXPECT_TRUE(test::eventually([&] { return api.hotel_system.sign_ins == 1; }));
}

}  // namespace
}  // namespace belvora::server
