/*
 * Runs the store's queries against a small seeded town that is built afresh for each test. Tests
 * write through one query and read back through another or through plain SQL, and often spoil rows
 * in between to reach states the queries would not write. The clock stands at 2026-03-02, 09:00
 * UTC, and the literal dates in the SQL rely on it. House ids count up from 1 in the order of
 * add_hotel.
 */
#include "store/queries/calendar.h"
#include "store/queries/hotels.h"
#include "store/queries/kv.h"
#include "store/queries/market.h"
#include "store/queries/own_house.h"
#include "store/queries/results.h"
#include "store/queries/retention.h"
#include "store/queries/shared_parts.h"
#include "store/queries/snapshots.h"
#include "support/log_capture.h"
#include "support/testing.h"
#include "support/town/seeded_town.h"
#include "util/text.h"

namespace belvora::store::queries {
namespace {

using model::SnapshotStatus;
using testing::ElementsAre;
using Texts = std::vector<std::string>;

class Queries : public testing::Test {
 protected:
  std::string list(std::string_view sql) const { return util::join(town.texts(sql), " "); }

  // Has to stay first: members are initialised in order of declaration, and the three below are
  // taken from the clock.
  test::ManualClock clock;
  Date today = clock.today();
  UtcTime now = clock.now();
  test::SeededTown town{clock};
};

TEST_F(Queries, ARunCountsWhatItStoredAndAnOrphanIsSettled) {
  const auto run = town.snapshot_id();
  town.read_night(today, {{town.add_hotel({}), 80_eur}, {town.add_hotel({}), 90_eur}});
  town.call(record_source_run,
            model::RunTotals{.snapshot_id = run, .source = "booking", .attempts = -1, .pages = 7});
  // Of 75 error texts with 600 characters each, the run keeps 50, cut to 500 characters and an
  // ellipsis.
  town.call(finish_snapshot, run, SnapshotStatus::kOk, Texts(75, std::string(600, 'e')), now);
  EXPECT_EQ(town.call(snapshot_by_id, run),
            (model::Snapshot{run, now, now, SnapshotStatus::kOk, 1, 1, 2, 7,
                             Texts(50, std::string(500, 'e') + "…")}));

  // Puts the finished run back to running, as if the program had stopped in the middle of it.
  // settle_orphans then judges by content: the run with prices becomes partial, the empty one
  // failed. Until that has happened the empty run cannot be dropped.
  town.execute("UPDATE snapshot SET status = 'running'");
  const auto empty = town.call(open_snapshot, now, 30);
  EXPECT_FALSE(town.call(drop_empty_snapshot, empty));
  town.call(settle_orphans, now);
  const auto history = town.call(snapshot_history, 5);
  EXPECT_EQ(history.at(0).status, SnapshotStatus::kFailed);
  EXPECT_EQ(history.at(1).status, SnapshotStatus::kPartial);
  // SQLite takes a negative LIMIT to mean no limit, so a count below zero needs its own answer:
  // nothing.
  EXPECT_TRUE(town.call(snapshot_history, -1).empty());

  EXPECT_TRUE(town.call(drop_empty_snapshot, empty));
  EXPECT_GT(town.add_run(), empty);
  EXPECT_FALSE(town.call(drop_empty_snapshot, run));
}

TEST_F(Queries, ARunningRunTakesOverWithItsFirstRecommendation) {
  const auto finished = town.add_run();
  const auto running = town.call(open_snapshot, now, 1);
  EXPECT_EQ(town.call(latest_snapshot_id), finished);

  const std::vector<model::Recommendation> written = {
      {"adler",
       today,
       RoomClass::kTriple,
       model::PriceAction::kLower,
       -5_eur,
       95_eur,
       100_eur,
       0.5,
       model::Severity::kRed,
       40_eur,
       {"Messe"},
       now,
       model::PriceBasis::kHand,
       3,
       8,
       0.75,
       model::Standing{.reference = "ganz Wien", .market = model::Figures{.n = 4}},
       90_eur}};
  town.call(write_recommendations, running, written);
  EXPECT_EQ(town.call(current_recommendations), written);

  // Gives each column a value its reader has to cope with. Spaces around raise are ignored,
  // unknown words fall back to kGreen, kRule and kOther, HAND in capitals is not taken for kHand,
  // and unreadable optional parts come back empty.
  town.execute(R"(UPDATE recommendation SET action = ' raise ', severity = '?', basis = 'HAND',
                  room_class = 'loft', available = 'x', standing_json = '{}', reasons_json = '')");
  const auto read = town.call(current_recommendations).at(0);
  EXPECT_EQ(std::tie(read.action, read.severity, read.basis, read.room_class),
            std::tuple(model::PriceAction::kRaise, model::Severity::kGreen,
                       model::PriceBasis::kRule, RoomClass::kOther));
  EXPECT_TRUE(!read.available && !read.standing && read.reasons.empty());

  // The target price has no fallback: bad text fails the whole read, and the message names the
  // query and the column.
  town.execute("UPDATE recommendation SET target_price = 'x'");
  EXPECT_EQ(test::error_of(town.store().with_reader(current_recommendations)),
            "collecting current recommendations: unexpected text in column target_price");
}

TEST_F(Queries, TheMarketViewAndPreviousFiguresFollowThePasses) {
  const auto city = model::StatScope::city();
  const auto first = town.add_run();
  const auto second = town.add_run();
  const model::MarketStat stat{today,
                               RoomClass::kDouble,
                               city,
                               now,
                               {5, true, 1_eur, 2_eur, 3_eur, 4_eur, 5_eur, 0.2},
                               {},
                               {},
                               {}};
  town.call(write_market_stats, first, std::vector{stat});
  EXPECT_THAT(town.call(previous_stats, second), ElementsAre(stat));
  // The median is the third amount of the stat, 3 euros. Seen from the first run there is nothing
  // earlier, so its own figures must not come back.
  EXPECT_EQ(town.call(previous_medians, city, second).at({today, RoomClass::kDouble}), 3_eur);
  EXPECT_TRUE(town.call(previous_medians, city, first).empty());

  const model::PricePosition position{"adler", today, RoomClass::kDouble, city, 80_eur, 2, 9, 0.2,
                                      -3_eur,  7_eur};
  const model::DemandSignal demand{today, 0.6, 0.1, 1.2, 3_eur, 0, 1, "Messe", {"voll"}};
  town.call(write_positions, second,
            std::vector{position, {.property_key = "adler", .scope = model::StatScope::core()}});
  town.call(write_demand, second, std::vector{demand});
  // Replaced by the next call: a run's own rates are written as a whole, so gone does not show up
  // in the view.
  town.call(write_own_rates, second, std::vector<model::OwnRate>{{.property_key = "gone"}});
  town.call(write_own_rates, second,
            std::vector<model::OwnRate>{{"adler", today, RoomClass::kDouble, 80_eur, "pms"}});
  town.execute(
      "INSERT INTO own_rate_override VALUES ('adler', '2026-03-02', 'double', 9900, NULL, '')");

  const auto view = town.call(current_market_view, city, std::vector<model::Recommendation>());
  const auto key = model::room_night_of(position);
  EXPECT_THAT(view.positions, ElementsAre(testing::Pair(key, position)));
  EXPECT_THAT(view.own_rates, ElementsAre(testing::Pair(key, 80_eur)));
  EXPECT_EQ(view.overrides.at(key), 99_eur);
  EXPECT_EQ(view.demand.at(today), demand);
}

TEST_F(Queries, AReadReplacesOnlyWhatItCanVouchFor) {
  const std::vector<test::Offer> before = {
      {town.add_hotel({.area = 1, .accommodation_type = 204}), 120_eur},
      {town.add_hotel({.area = 2, .accommodation_type = 204}), 12001_ct},
      {town.add_hotel({.area = 2, .accommodation_type = 208}), 50_eur, true}};
  struct Case {
    const char* houses;
    bool complete;
    std::optional<Cents> frontier;
    const char* left;
  };
  // A complete read clears the old rates of the houses its filter covers: k204|a2 covers house 2
  // alone. An incomplete one clears only up to its frontier: at 120 euros house 1 goes, house 2 at
  // 120.01 stays, and so does the sold-out house 3 despite its 50 euros. Without a frontier
  // nothing goes. The last case must leave all three houses, since the checks after the loop read
  // them.
  for (const Case& read : {Case{"*|*", true, {}, ""},
                           {"k204|*", true, {}, "3"},
                           {"k204|a2", true, {}, "1 3"},
                           {"k|*", true, {}, "1 2 3"},
                           {"*|*", false, 120_eur, "2 3"},
                           {"*|*", false, {}, "1 2 3"}}) {
    town.read_night(today, before);
    // Neither rate may be stored: the first is for another night, the second has no price. The
    // rows left therefore show just what was deleted.
    const ReadSlice slice{
        today,
        RoomClass::kDouble,
        *model::filter_from_houses_key(read.houses),
        read.complete,
        read.frontier,
        {{1, {.stay_date = today + 1, .price_total = 1_eur}}, {1, {.stay_date = today}}}};
    EXPECT_EQ(town.call(replace_market_read, slice, "booking", 1, now), 0);
    EXPECT_EQ(list("SELECT hotel_id FROM market_rate"), read.left) << read.houses;
  }

  const auto rows = town.call(market_rate_rows, today, today);
  EXPECT_TRUE(rows.at(0).is_sold_out);
  EXPECT_EQ(rows.at(2).hotel->key, "booking:2");
  EXPECT_THAT(town.call(offers_of_kind, OffersOfKind{.from = today, .to = today},
                        config::MarketConfig{.focus_areas = {2}}),
              ElementsAre(std::pair(today, 12001_ct)));
}

TEST_F(Queries, TheLedgerListsSuccessfulReadsOfKnownHouses) {
  const auto hotels = model::make_filter({{204}}, {});
  for (int day = 0; day < 4; ++day) town.read_night(today + day, {}, {hotels, false, 90_eur, now});
  // Spoils the second day by marking it failed and the third with a houses key that cannot be
  // parsed; the fourth lies past the range asked for. Only the first is left, its listed count of
  // -1 read as 0.
  town.execute(R"(
      UPDATE fetch_cache SET listed = -1;
      UPDATE fetch_cache SET ok = 0 WHERE stay_date = '2026-03-03';
      UPDATE fetch_cache SET houses = '3|*' WHERE stay_date = '2026-03-04')");
  EXPECT_THAT(
      town.call(reads_ledger, today, today + 2),
      ElementsAre(model::LedgerRead{today, 2, "booking", now, hotels, false, 90_eur, 0, {}}));
}

TEST_F(Queries, FlagsAndAreasAreReplacedWhole) {
  town.add_hotel({.name = "Beta", .area = 12, .is_subject = true});
  town.add_hotel({.name = "alpha", .area_name = "Centre", .is_compset = true});
  town.add_hotel({.name = "Zeta"});
  town.call(set_subject_hotels, Texts{" booking:3 ", "", "booking:9"});
  town.call(set_compset, Texts{"booking:9"});
  const auto named = [](const char* name) { return testing::Field(&model::Hotel::name, name); };
  // Beta has lost its subject flag to Zeta, which therefore comes first. The others follow by name
  // regardless of case; plain byte order would put Beta before alpha.
  EXPECT_THAT(town.call(list_hotels), ElementsAre(named("Zeta"), named("alpha"), named("Beta")));
  EXPECT_EQ(town.call(kv_get, kSubjectHotelKey), "booking:3,booking:9");

  const model::TownArea centre{7, "c", 1, "Centre", "Mitte", 40, 48.2, 16.4};
  town.call(replace_areas, "c", std::vector{centre, {.id = 12, .city = "c"}}, now);
  // This write omits area 12, which disappears along with Beta's link to it, and gives no
  // coordinates for area 7, whose known ones are kept. The house alpha gets area 7 through its
  // area name, Centre.
  town.call(replace_areas, "c",
            std::vector<model::TownArea>{{7, "c", 1, "Centre", "Mitte", 40, {}, {}}}, now);
  EXPECT_THAT(town.call(areas_of_city, "c"), ElementsAre(centre));
  EXPECT_EQ(town.call(hotel_by_key, " booking:2 ")->area, 7U);
  EXPECT_FALSE(town.call(hotel_by_key, "booking:1")->area);
}

TEST_F(Queries, RetentionKeepsWhatIsStillOfUse) {
  town.read_night(today - 1, {{town.add_hotel({.name = "past"}), 80_eur}});
  town.read_night(today, {{town.add_hotel({.name = "listed"}), 80_eur}});
  town.add_hotel({.name = "own", .is_subject = true});
  // Ages the houses added so far; recent has to be added after this line to escape it.
  town.execute("UPDATE hotel SET last_seen = '2025-12-01T00:00:00Z'");
  town.add_hotel({.name = "recent"});
  // Run 1, which holds these recommendations, outlasts the limit on runs. Sixty runs exist after
  // the loop and the newest fifty are 11 to 60, so the two lowest ids left are 1 and 11.
  town.call(write_recommendations, town.snapshot_id(), std::vector<model::Recommendation>(1));
  for (int i = 0; i < 59; ++i) town.add_run();
  const auto digest = [&](int read, int stay) {
    return model::DigestRow{
        .property_key = "a", .read_date = today + read, .stay_date = today + stay};
  };
  // Reads taken on the night itself are kept for 400 days, reads taken ahead of it for 60; one row
  // sits on each side of both limits.
  town.call(write_night_digest,
            std::vector{digest(-401, -401), digest(-400, -400), digest(-61, 0), digest(-60, 0)});
  town.execute(R"(
      INSERT INTO inventory_pace SELECT 'a', column1, 'double', 0, 0, 1, 9, ''
      FROM (VALUES ('2026-02-19'), ('2026-02-20'), ('2026-03-02')))");

  // The 10 is a number of days and reaches back to 2026-02-20, so the pace row of the 19th goes
  // and that of the 20th stays.
  town.call(keep_small, now, 10);
  EXPECT_EQ(list("SELECT name FROM hotel"), "listed own recent");
  EXPECT_EQ(list("SELECT id FROM snapshot ORDER BY id LIMIT 2"), "1 11");
  EXPECT_EQ(list("SELECT count(*) FROM night_digest"), "2");
  EXPECT_THAT(town.call(digest_rows, "a", today), ElementsAre(digest(-400, -400), digest(-60, 0)));
  EXPECT_THAT(town.call(pace_history_rows, "a", today, INT64_MAX),
              ElementsAre(testing::Field(&model::PaceRow::stay_date, today - 10)));
  EXPECT_EQ(town.call(pace_ahead_rows, "a", today).size(), 1U);
}

TEST_F(Queries, OnlyRecentPricesOfTheHotelSystemCount) {
  // The limit is 72 hours before now, inclusive: 09:00:00 on 27 February still counts, a second
  // earlier does not. A price of zero is left out however fresh it is.
  town.execute(R"(
      INSERT INTO pms_price_current VALUES ('new', '2026-03-02', 'double', 80, '2026-02-27T09:00:00Z'),
        ('old', '2026-03-02', 'double', 80, '2026-02-27T08:59:59Z'), ('closed', '2026-03-02', 'double', 0, '2026-03-02T09:00:00Z'))");
  EXPECT_THAT(town.call(current_pms_prices, now),
              ElementsAre(model::KeyedPrice{"new", today, RoomClass::kDouble, 80_ct}));
}

TEST_F(Queries, AShorterHorizonForgetsTheNightsBetween) {
  const test::SeededTown full(clock, {.houses = 3, .nights = 5});
  // The first bound is exclusive, the second inclusive: nights 2 and 3 go, with three houses each,
  // which makes 6 rows. Night 4 lies past the second bound and stays.
  EXPECT_EQ(full.call(forget_beyond_horizon, today + 1, today + 3), 6);
  EXPECT_THAT(full.call(priced_dates, today), ElementsAre(today, today + 1, today + 4));
  EXPECT_EQ(full.call(reads_ledger, today, today + 9).size(), 3U);
  EXPECT_EQ(full.call(clear_market), 9);
  EXPECT_TRUE(full.call(reads_ledger, today, today + 9).empty());
}

TEST_F(Queries, TheCalendarFollowsItsSourcesAndRegion) {
  using enum model::EventKind;
  const auto write = [&](CalendarGroup group, const char* region,
                         const std::vector<model::CalendarEntry>& entries, bool school = true) {
    return town.call(write_calendar_in_tx,
                     CalendarWrite{group, region, today, today + 9, entries, school});
  };
  const auto labels = [&] { return list("SELECT label FROM event_day ORDER BY label"); };
  write(CalendarGroup::kBuiltin, "AT-9",
        {{today, "Fest", 1.1, kHoliday}, {today + 10, "Spät", 1, kEvent}});
  EXPECT_EQ(write(CalendarGroup::kOnline, "AT-9",
                  {{today, "Feast", 1.1, kHoliday},
                   {today, "Ferien", 1.2, kSchool},
                   {today + 1, "Tag", 1, kHoliday}}),
            2);
  EXPECT_EQ(town.call(calendar_days, today, today).at(0),
            (model::CalendarDay{today, "Ferien", "school", 1.2, "school"}));

  // With false the write leaves school holidays alone, so the empty list clears the other online
  // days yet keeps Ferien. The change of region below drops that too, while Fest from the builtin
  // group stays throughout.
  write(CalendarGroup::kOnline, "AT-9", {}, false);
  EXPECT_EQ(labels(), "Ferien Fest");
  write(CalendarGroup::kOnline, "AT-5", {}, false);
  EXPECT_EQ(labels(), "Fest");
}

TEST_F(Queries, SharedPartsChangeTogetherOrNotAtAll) {
  EXPECT_EQ(town.call(read_shared_parts), model::SharedParts{});
  const model::SharedParts parts{{{"1", "alpha", "de", "Text", ""}, {"2", "Beta", "en", "", ""}},
                                 R"({"a":1})",
                                 {{"2026-03-05", "Ball", 1.3}, {"2026-03-1x", "Typo", 1}},
                                 {{"p", "adler", "2026-03-05", "dz", 99_eur, ""}}};
  town.call(write_shared_parts, "first", parts);
  // SQLite stores a NaN as NULL, and the write fails on it. The document must then still be the
  // first one, since all parts change in one transaction.
  const model::SharedParts unstorable{.events = {{"2026-03-06", "Bad", std::nan("")}}};
  EXPECT_FALSE(write_shared_parts(*town.store().lock_writer(), "second", unstorable));
  EXPECT_EQ(town.call(shared_settings_doc), "first");
  town.call(write_shared_parts, "third", std::nullopt);
  EXPECT_EQ(town.call(read_shared_parts), parts);

  const auto view = town.call(calendar_view, "AT-9", today, today + 1, today + 30);
  EXPECT_TRUE(view.days.empty() && !view.synced_at);
  // The mistyped date survives the round trip through read_shared_parts but does not reach the
  // calendar view.
  EXPECT_THAT(view.own, ElementsAre(model::CalendarDay{today + 3, "Ball", "own", 1.3, "user"}));

  const test::LogCapture log;
  town.call(kv_set, kManualPricesKey, R"([{"id":"p"}])");
  EXPECT_TRUE(town.call(read_manual_prices).empty());
  EXPECT_TRUE(log.contains("hand prices that cannot be read"));
}

}  // namespace
}  // namespace belvora::store::queries
