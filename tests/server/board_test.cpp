/*
 * Checks what /api/board and /api/calendar answer when the results are written straight into the
 * store. The Board fixture sets up one house, price() stores recommendations under the seeded
 * snapshot, and board() or house() asks the server and returns the parsed JSON. A write to the
 * store does not renew a cached answer, so these helpers raise the change revision before they
 * ask; the cache test calls api_.get itself for that reason. Leads count from kToday, which has to
 * agree with the test clock, set to 09:00 UTC that day. The last test does without the fixture and
 * lets a pricing pass fill the store.
 */
#include <gtest/gtest.h>

#include "config/settle.h"
#include "store/last_sync.h"
#include "store/queries/holdings.h"
#include "store/queries/results.h"
#include "store/queries/shared_parts.h"
#include "support/log_capture.h"
#include "support/server/test_server.h"

namespace belvora::server {
namespace {

using namespace std::chrono_literals;
using enum RoomClass;
using model::Recommendation;
namespace queries = store::queries;

/// A Monday.
const Date kToday = "2026-03-02"_date;

/// Expects `object` to have these members, among others.
void expect_members(const json::Value& object, std::string_view members,
                    std::source_location where = std::source_location::current()) {
  const auto expected = json::Value::parse(members);
  for (const auto& [key, value] : expected.items()) {
    // `where` is a default argument, so it holds the line of the caller: a failure names the check
    // in the test and not this loop.
    EXPECT_EQ(object.at(key), value) << key << " in line " << where.line();
  }
}

/// One house whose results are written by hand. Its settings bypass the shared document, so that no
/// pass runs behind a test's back.
class Board : public testing::Test {
 protected:
  Board() {
    configure([](config::Config& it) {
      it.hotels = {
          {.id = "sonne",
           .name = "Sonne",
           .rooms = {{.room_class = kSingle, .count = 4}, {.room_class = kDouble, .count = 10}}}};
    });
  }

  // Works on a copy of the current settings and swaps the whole copy in, so a second call builds
  // on what the first one left. The change comes before settle_config, so that it is settled
  // together with the rest.
  void configure(const std::function<void(config::Config&)>& change) {
    config::Config settings = *api_.settings.snapshot();
    change(settings);
    config::settle_config(settings);
    api_.settings.replace(std::move(settings));
  }

  // Fills in the key and the target; a test adds the fields it is about. `lead` counts days from
  // kToday, so -1 is yesterday and 6 is Sunday, 2026-03-08.
  static Recommendation night(int lead, RoomClass room_class = kDouble, Cents target = 120_eur) {
    return {.property_key = "sonne",
            .stay_date = kToday + lead,
            .room_class = room_class,
            .target_price = target};
  }
  // Each call writes under the same snapshot, so pricing a night again replaces its target.
  void price(const std::vector<Recommendation>& nights) {
    api_.seeded.call(queries::write_recommendations, api_.seeded.snapshot_id(), nights);
  }
  void price_nights(int count) {
    std::vector<Recommendation> nights;
    // Starts with yesterday, which makes count + 1 nights. The answers must leave that one out, or
    // their first lead would be -1.
    for (int lead = -1; lead < count; ++lead) nights.push_back(night(lead));
    price(nights);
  }

  /// Never from the cache.
  json::Value board(const std::string& query = "") {
    // Without the bump, a second question with the same query would get the first one's answer,
    // even after new prices were written.
    api_.signals.change_revision.bump();
    return api_.get("/api/board" + query).json();
  }
  json::Value house(const std::string& query = "") { return board(query)["properties"][0]; }

  test::TestServer api_;
};

// With no recommendation stored, the house still appears with its rooms and settings, but with no
// days and zero sums.
TEST_F(Board, ShowsTheActiveHousesBeforeAnythingIsPriced) {
  api_.town.set_areas({{.id = 107, .name = "Neubau"}});
  // The review score reaches the house through this key: "booking:77" pairs with the booking_id
  // "77" set below.
  api_.seeded.add_hotel({.key = "booking:77", .review_score = 8.6});
  configure([](config::Config& it) {
    it.market.horizon_days = 10;
    it.hotels[0].area = 107;
    it.hotels[0].booking_id = "77";
    it.hotels[0].rooms[1].beds = {config::BedLayout::kTwin};
    // The inactive house must not show up, which is why one property is expected.
    it.hotels.push_back({.id = "zu", .active = false});
  });
  const auto answer = board();
  const auto status = api_.get("/api/status").json();
  // The board repeats these members of /api/status, so both answers have to come from the same
  // state.
  for (const auto* key : {"last_updated", "stale", "severity", "headline"}) {
    EXPECT_EQ(answer.at(key), status.at(key));
  }
  expect_members(answer, R"({"generated_at": "2026-03-02T09:00:00Z", "market_rev": 1})");
  // One letter for each of the 10 nights of the horizon; none has been read yet.
  expect_members(answer["freshness"], R"({"nights": "uuuuuuuuuu", "days": 0, "through": null})");
  ASSERT_EQ(answer["properties"].size(), 1);
  const auto& sonne = answer["properties"][0];
  expect_members(sonne, R"({"key": "sonne", "name": "Sonne", "area": 107, "area_name": "Neubau",
      "review_score": 8.6, "opportunity": 0, "days": []})");
  ASSERT_EQ(sonne["rooms"].size(), 2);
  expect_members(sonne["rooms"][1], R"({"class": "double", "guests": 2, "count": 10,
      "beds": ["twin"], "beds_de": "zwei Einzelbetten"})");
  // The second revenue window is 30 days long, but is cut to the horizon of 10.
  expect_members(sonne["revenue"][1], R"({"days": 10, "full": 0, "counted": 0})");
  expect_members(sonne["strategy"], R"({"set": false, "name": "eigene Regel", "priced": 0})");
}

// Writes one night into four places (recommendation, positions, demand, events) and expects them
// joined in a single day of the board and a single row of the calendar.
TEST_F(Board, ACellJoinsRecommendationPositionAndDemand) {
  auto sunday = night(6);
  sunday.action = model::PriceAction::kRaise;
  sunday.delta = 20_eur;
  sunday.confidence = 0.75;
  sunday.severity = model::Severity::kRed;
  sunday.revenue_opportunity = 60_eur;
  sunday.reasons = {"erster Grund", "zweiter"};
  sunday.basis = model::PriceBasis::kHand;
  sunday.rule_price = 111_eur;
  sunday.available = 3;
  sunday.expected_occupancy = 0.9;
  sunday.standing = {
      "ganz Wien",
      4,
      9,
      130_eur,
      "Mitte",
      "Preisleiter",
      115,
      model::Figures{.n = 8, .cheapest = 70_eur, .median = 95_eur, .sold_out_ratio = 0.125},
      false,
      "town"};
  price({sunday});
  const auto run = api_.seeded.snapshot_id();
  const auto position = [&](model::StatScope scope, int rank) -> model::PricePosition {
    return {.property_key = "sonne",
            .stay_date = sunday.stay_date,
            .scope = scope,
            .own_rate = 100_eur,
            .rank = rank};
  };
  // The same night has rank 5 in the whole city and rank 2 in the core, so the rank in an answer
  // tells which scope was used.
  api_.seeded.call(queries::write_positions, run,
                   std::vector<model::PricePosition>{position(model::StatScope::city(), 5),
                                                     position(model::StatScope::core(), 2)});
  api_.seeded.call(queries::write_demand, run,
                   std::vector<model::DemandSignal>{
                       {.stay_date = kToday + 6, .pressure = 0.5, .event = "Messe"}});
  // Five events on one day, of which the board keeps four: by falling impact c, b, then d and e,
  // so a with 1.1 drops out. d and e tie at 1.2 and are stored as e, d; the label decides between
  // them.
  api_.seeded.execute(R"(
      INSERT INTO event_day (stay_date, label, kind, impact, source)
      SELECT '2026-03-08', column1, 'own', column2, 'user'
      FROM (VALUES ('a', 1.1), ('e', 1.2), ('d', 1.2), ('c', 1.5), ('b', 1.3)))");

  const auto day = house()["days"][0];
  expect_members(day, R"({"date": "2026-03-08", "dow": 0, "lead": 6, "pressure": 0.5,
      "sold_out_ratio": 0.125, "event": "Messe"})");
  // The revenues follow from 12000 cents and 10 rooms. No total is stored, so the configured count
  // stands in. 3 are free, so 7 are booked: 84000. An occupancy of 0.9 expects 9 rooms: 108000.
  // All 10 give 120000. As the basis is the hand, the target is repeated as "manual" and "rule"
  // keeps the 11100 the rule had made.
  EXPECT_EQ(day["dz"], json::Value::parse(R"({"own": 10000, "target": 12000, "action": "RAISE",
      "delta": 2000, "opp": 6000, "conf": 0.75, "sev": "red", "cheapest": 7000, "median": 9500,
      "n": 8, "rank": 5, "why": "erster Grund", "sold_out": false, "sells": true, "basis": "hand",
      "avail": 3, "total": null, "expected_occ": 0.9, "reference": "ganz Wien", "ref_rank": 4,
      "ref_n": 9, "ref_certain": false, "ref_scope": "town", "goal": 13000, "goal_label": "Mitte",
      "limit": "Preisleiter", "ladder": 115, "rev_booked": 84000, "rev_expected": 108000,
      "rev_full": 120000, "manual": 12000, "rule": 11100})"));
  // The house sells this class, but nothing priced it: the cell is there with neutral defaults
  // instead of being left out.
  expect_members(day["ez"], R"({"target": null, "action": "KEEP", "sev": "green",
      "basis": "unpriced", "ref_certain": true, "sells": true})");
  // A class the house has no rooms of still gets a cell, marked as not sold.
  EXPECT_EQ(day["tz"]["sells"], false);
  ASSERT_EQ(day["calendar"].size(), 4);
  expect_members(day["calendar"][3], R"({"label": "e", "kind": "own", "impact": 1.2})");
  EXPECT_EQ(house("?scope=core")["days"][0]["dz"]["rank"], 2);

  // An unknown property falls back to the house that is set up instead of being refused. The
  // calendar counts Sunday as 7, where the board says 0.
  const auto calendar = api_.get("/api/calendar?scope=core&property=unknown").json();
  ASSERT_EQ(calendar.size(), 1);
  expect_members(calendar[0], R"({"dow": 7, "rank": 2, "median": 9500, "basis": "hand"})");
  EXPECT_EQ(calendar[0]["standing"]["market"]["n"], 8);
  EXPECT_EQ(api_.get("/api/calendar?class=single").body, "[]");
}

// Checks the revenue windows with numbers outside their normal range: more rooms sold than exist,
// more free than exist, and an occupancy above 1.
TEST_F(Board, SumsAHousesNightsUp) {
  auto overbooked = night(0);
  // Minus one free of 8 would mean 9 sold; booked stops at 8 rooms, 96000 cents. The expected half
  // of the house is less than what is booked, so it is raised to the booked sum.
  overbooked.available = -1;
  overbooked.total = 8;
  overbooked.expected_occupancy = 0.5;
  overbooked.severity = model::Severity::kRed;
  overbooked.revenue_opportunity = 50_eur;
  auto single = overbooked;
  single.room_class = kSingle;
  // Without a total the 4 configured singles count, which adds 48000 and makes the 144000 of the
  // first window.
  single.total.reset();
  // A negative opportunity is not set off against the others: the sum stays at 5000 and does not
  // fall to 2000.
  single.revenue_opportunity = -30_eur;
  auto empty = night(7, kDouble, 100_eur);
  // 12 free of 10 rooms counts as none booked, and 1.4 is cut to a full house: 10 rooms at 10000
  // add 100000 to the expected sum. Lead 7 is the first night outside the 7-day window, which
  // covers leads 0 to 6.
  empty.available = 12;
  empty.expected_occupancy = 1.4;
  // The triple, which the house does not sell, and the night with a target of zero are not
  // counted. Lead 30 falls just outside the 30-day window. It has no availability, so it adds its
  // 120000 to "full" but not to "full_known", and to "counted" but not to "known".
  price({overbooked, single, night(1, kTriple), night(2, kDouble, Cents()), empty, night(30)});

  const auto answer = board("?days=40");
  EXPECT_EQ(answer["opportunity"], 5000);
  expect_members(answer["properties"][0], R"({"opportunity": 5000, "urgent": 1,
      "sold_out_nights": 1, "revenue": [
      {"days": 7, "booked": 144000, "expected": 144000, "full": 144000, "full_known": 144000,
       "counted": 2, "known": 2},
      {"days": 30, "booked": 144000, "expected": 244000, "full": 244000, "full_known": 244000,
       "counted": 3, "known": 3},
      {"days": 40, "booked": 144000, "expected": 244000, "full": 364000, "full_known": 244000,
       "counted": 4, "known": 3}]})");
}

TEST_F(Board, AUnitFollowsItsBaseClassUnlessItIsPricedByHand) {
  configure([](config::Config& it) {
    it.hotels[0].units = {
        {.id = "loft", .count = 2, .base = kDouble, .percent = -10, .plus = {}, .floor = 95_eur}};
  });
  price({night(0, kDouble, 100_eur), night(1, kSingle)});
  // The first price is for lead 1, where no double is priced: a price set by hand needs no base.
  // The second belongs to another house with the same unit id and must not reach sonne, whose loft
  // has no manual price on lead 0.
  api_.seeded.call(
      queries::write_shared_parts, "{}",
      model::SharedParts{.manual_prices = {{"1", "sonne", "2026-03-03", "loft", 150_eur, ""},
                                           {"2", "mond", "2026-03-02", "loft", 1_eur, ""}}});
  api_.seeded.call(queries::write_unit_inventory, "sonne",
                   std::vector<queries::UnitInventoryRow>{{kToday, "loft", 1}}, api_.clock.now());

  const auto sonne = house();
  expect_members(sonne["units"][0], R"({"id": "loft", "floor": 9500, "kind": "apartment",
      "rule": "Doppelzimmer − 10 %", "kind_label": "Apartment"})");
  expect_members(sonne["days"][0]["units"][0], R"({"id": "loft", "target": 9500, "base": 10000,
      "held": "floor", "rev_full": 19000, "avail": 1, "manual": null, "rule": 9500})");
  expect_members(sonne["days"][1]["units"][0], R"({"target": 15000, "base": null, "held": null,
      "rev_full": 30000, "avail": null, "manual": 15000, "rule": null})");
  // 10 doubles at 10000, 4 singles at 12000 and 2 lofts at 9500 and at 15000 make 197000. The
  // loft's inventory row does not add to "known".
  expect_members(sonne["revenue"][0], R"({"full": 197000, "counted": 4, "known": 0})");
}

TEST_F(Board, EndsAfterTheNightsAskedFor) {
  configure([](config::Config& it) { it.market.horizon_days = 20; });
  // More nights than the upper limit of 500, so that the limit ends the answer and not a lack of
  // prices.
  price_nights(510);
  // A missing or unreadable number means the horizon of 20; a readable one is brought into the
  // range 1 to 500.
  const std::pair<std::string, std::size_t> cases[] = {
      {"", 20}, {"?days=x", 20}, {"?days=0", 1}, {"?days=5", 5}, {"?days=9999", 500}};
  for (const auto& [query, nights] : cases) {
    const auto days = house(query)["days"];
    EXPECT_EQ(days.size(), nights) << query;
    EXPECT_EQ(days[0]["lead"], 0);
  }
  // Without "days" the calendar goes up to the limit of 500 and not just to the horizon.
  EXPECT_EQ(api_.get("/api/calendar").json().size(), 500);
  EXPECT_EQ(api_.get("/api/calendar?days=5").json().size(), 5);
}

TEST_F(Board, JudgesEachNightOfTheHorizonByItsNewestGoodRead) {
  configure([](config::Config& it) {
    it.market.horizon_days = 9;
    it.collection.near_days = 3;
  });
  // Prices leads up to 7, one short of the horizon of 9. That leaves 2026-03-10 unpriced.
  price_nights(8);
  // At 09:00 the reads are judged by age. Near nights, the first 3, have 60 minutes: 59 gives c,
  // exactly 60 gives o. Later ones have 360: 60 gives c, exactly 360 gives o. A failed read, one
  // from the future and an unreadable time all give u, and so does the unpriced last night despite
  // its good read.
  api_.seeded.execute(R"(
      INSERT INTO night_check (source, observations, stay_date, occupancy, checked_at, ok)
      SELECT 'booking', 1, * FROM (VALUES
        ('2026-03-02', 1, '2026-03-01T09:00:00Z', 1), ('2026-03-02', 2, '2026-03-02T08:50:00Z', 1),
        ('2026-03-03', 2, '2026-03-02T08:01:00Z', 1), ('2026-03-04', 2, '2026-03-02T08:00:00Z', 1),
        ('2026-03-05', 2, '2026-03-02T08:00:00Z', 1), ('2026-03-06', 2, '2026-03-02T03:00:00Z', 1),
        ('2026-03-07', 2, '2026-03-02T08:50:00Z', 0), ('2026-03-08', 2, '2026-03-02T09:01:00Z', 1),
        ('2026-03-09', 2, 'gestern', 1), ('2026-03-10', 2, '2026-03-02T08:50:00Z', 1)))");
  // "through" and "days" cover the unbroken run of c from today, two nights; the c on the fourth
  // night counts in "current" alone.
  expect_members(board(), R"({"freshness": {"through": "2026-03-03", "days": 2, "total": 9,
      "near_days": 3, "near_minutes": 60, "far_minutes": 360, "nights": "ccocouuuu", "current": 3,
      "near_current": 2}})");
  // The first night was read for two occupancies; the newer read counts.
  EXPECT_EQ(house()["days"][0]["checked_at"], "2026-03-02T08:50:00Z");
}

TEST_F(Board, TellsWhenTheNextSyncIsDue) {
  expect_members(board()["sync"], R"({"auto": false, "every_minutes": 60, "next_at": null,
      "last_at": null, "last_ok": null})");
  configure([](config::Config& it) { it.collection.auto_sync = true; });
  // A sync that failed at 08:55 is tried again after 15 minutes, at 09:10, and not after the usual
  // 60.
  store::keep_last_sync(api_.store(), {api_.clock.now_unix() - 300, false});
  expect_members(board()["sync"], R"({"auto": true, "next_at": "2026-03-02T09:10:00Z",
      "last_at": "2026-03-02T08:55:00Z", "last_ok": false})");
  api_.clock.advance(1h);
  // 09:10 has passed by now, so the time given is the present one and never lies in the past.
  EXPECT_EQ(board()["sync"]["next_at"], "2026-03-02T10:00:00Z");
}

// The strategy block is read from the comment lines at the head of the SQL; the counts of the last
// run are added once there is one.
TEST_F(Board, TheBriefJoinsTheRulesHeaderWithItsLastRun) {
  configure([](config::Config& it) {
    it.hotels[0].strategy.sql =
        "-- @name Mitte\n-- @stars 4\n-- @radius 1.5\n-- @unsinn\n-- Folgt dem Markt.\n"
        "SELECT random()";
  });
  const auto before = house()["strategy"];
  expect_members(before, R"({"set": true, "name": "Mitte", "description": "Folgt dem Markt.",
      "stars": [4], "radius_km": 1.5, "place": "Umkreis 1,5 km", "clock": true})");
  const auto& errors = before["errors"];
  ASSERT_EQ(errors.size(), 2) << errors;

  // The run repeats one of the errors already shown. It must appear once in the merged list, with
  // the run's own error between the two.
  const engine::rule::RuleResult run{.errors = {"zu langsam", errors[0].get<std::string>()},
                                     .priced = 5,
                                     .unpriced = 4,
                                     .held = 3,
                                     .ms = 2};
  api_.engine.outcomes().record(*api_.settings.snapshot(), {{"sonne", run}});
  const auto after = house()["strategy"];
  expect_members(after, R"({"priced": 5, "unpriced": 4, "held": 3, "ms": 2})");
  EXPECT_EQ(after["errors"], json::Value::array({errors[0], "zu langsam", errors[1]}));
}

TEST_F(Board, IsAnsweredFromTheCacheUntilARevisionOrTheDayChanges) {
  // Asks without raising the revision, unlike board(), so that the cache can answer.
  const auto target = [&] {
    return api_.get("/api/board").json()["properties"][0]["days"].back()["dz"]["target"];
  };
  auto& live = api_.engine.live();
  price({night(1, kDouble, 1_ct)});
  EXPECT_EQ(target(), 1);

  price({night(1, kDouble, 2_ct)});
  // Two minutes without a question are enough for the board to count as unwatched.
  api_.clock.advance(2min);
  ASSERT_FALSE(live.is_watched());
  // Still the old price, so the answer came from the cache; even such an answer marks the board as
  // watched again.
  EXPECT_EQ(target(), 1);
  EXPECT_TRUE(live.is_watched());
  api_.signals.change_revision.bump();
  EXPECT_EQ(target(), 2);

  price({night(1, kDouble, 3_ct)});
  // Nothing is bumped here: the new date alone makes the cached answer invalid. The night of lead
  // 1 is now today and still shown.
  api_.clock.advance(24h);
  EXPECT_EQ(target(), 3);

  // A published pass is shown at once, ahead of the 3 cents in the store. publish() gets the
  // current pass count and has to accept the prices.
  ASSERT_TRUE(live.publish({night(1, kDouble, 4_ct)}, live.passes()));
  EXPECT_EQ(target(), 4);
  EXPECT_EQ(api_.get("/api/calendar").json()[0]["target"], 4);

  // A different query gets its own answer and not the cached one of the plain address.
  EXPECT_EQ(api_.get("/api/board?days=3").json()["properties"][0]["revenue"][2]["days"], 3);
}

TEST_F(Board, FailsOnlyWhenThePassesResultsCannotBeRead) {
  const test::LogCapture log;
  price({night(0)});
  // These tables carry additions to the prices. Without them the board still answers and the log
  // says what was left out.
  for (const auto* table : {"night_check", "event_day", "unit_inventory_current", "kv"}) {
    api_.seeded.execute(fmt::format("DROP TABLE {}", table));
  }
  EXPECT_EQ(house()["days"][0]["dz"]["target"], 12000);
  EXPECT_TRUE(log.contains("last-checked timestamps unavailable"));
  EXPECT_TRUE(log.contains("the prices set by hand could not be read"));

  api_.seeded.execute("DROP VIEW v_demand_current");
  // The board is asked with a new query because the plain address was answered above and could
  // come from the cache.
  for (const auto* target : {"/api/board?days=2", "/api/calendar"}) {
    EXPECT_TRUE(api_.get(target).refusal().ends_with(" current demand")) << target;
  }
}

// Uses a seeded market and a rule of its own, so the prices pass through the engine instead of
// being written by hand.
TEST(BoardOfAPass, ShowsWhatTheRuleMadeOfTheMarket) {
  test::TestServer api({.market = test::TownSize{}});
  api.add_hotel("sonne", "SELECT date, room, 100 + lead AS price FROM night WHERE lead < 3");
  const auto sonne = api.get("/api/board").json()["properties"][0];
  expect_members(sonne["strategy"], R"({"priced": 3, "errors": []})");
  // Lead 2 is priced at 100 + 2 euros; 122400 is that price for 12 rooms.
  expect_members(sonne["days"][2]["dz"], R"({"target": 10200, "basis": "rule",
      "rev_full": 122400})");
  EXPECT_GT(sonne["days"][2]["dz"]["n"], 0);
}

}  // namespace
}  // namespace belvora::server
