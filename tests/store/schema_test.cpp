/*
 * Checks the migrations on an in-memory SQLite database. Most tests migrate to an older version,
 * insert rows in the shape of that version, migrate on and compare what the later tables and views
 * hold, so the inserts fit only the version named just before them. Dates in 2999 and 2001 stand
 * for nights to come and nights past, whatever day the tests run.
 */
#include "store/schema/migrations.h"
#include "support/testing.h"
#include "util/text.h"

namespace belvora::store::schema {
namespace {

using test::must;

class Schema : public testing::Test {
 protected:
  // SQLite leaves foreign keys unenforced by default, and the setting belongs to the connection.
  void SetUp() override { execute("PRAGMA foreign_keys = ON"); }
  // Takes migrations by position, so version n means the first n entries; those already applied
  // are skipped.
  void migrate_to(std::size_t version) { must(migrate(db, migrations().first(version))); }
  void execute(std::string_view sql) { must(db.execute_batch(sql)); }
  std::string list(std::string_view sql) { return util::join(must(db.all<std::string>(sql)), " "); }

  void add_house_and_runs() {
    execute(R"(
        INSERT INTO hotel (id, key, name, first_seen, last_seen) VALUES (1, 'booking:1', 'Adler', '', '');
        INSERT INTO snapshot (id, started_at, status) VALUES (1, 't1', 'ok'), (2, 't2', 'ok'))");
  }
  void observe(int run, std::string_view source, std::string_view night, int cents,
               std::string_view raw) {
    // The run also gives the capture time, t1 or t2, so a result shows which run it came from.
    must(db.run(R"(
        INSERT INTO observation (snapshot_id, captured_at, source, hotel_id, stay_date, occupancy,
          source_room_type, meal_plan, cancel_policy, price_total, price_before_discount, currency,
          taxes_included, raw_json)
        VALUES (?1, 't' || ?1, ?2, 1, ?3, 2, '8', 'breakfast', 'flexible', ?4, 9500, 'EUR', 1, ?5))",
                run, source, night, cents, raw));
  }

  sqlite::Connection db = must(sqlite::Connection::open_in_memory());
};

TEST_F(Schema, AFreshFileHasExactlyTheFinalTables) {
  migrate_to(23);
  const auto names = [&](std::string_view type) {
    return list(fmt::format(
        "SELECT name FROM sqlite_master WHERE type = '{}' AND name NOT LIKE 'sqlite%' ORDER BY 1",
        type));
  };
  EXPECT_EQ(list(R"(
      SELECT m.name || ':' || count(*) FROM sqlite_master m, pragma_table_info(m.name)
      WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' GROUP BY m.name ORDER BY m.name)"),
            "area:9 area_unknown:3 calendar_source:6 demand_signal:10 event_day:6 fetch_cache:14 "
            "hotel:18 "
            "hotel_alias:5 inventory_current:6 inventory_pace:8 kv:2 market_rate:15 market_stat:12 "
            "night_check:6 "
            "night_digest:14 offer_template:5 own_rate:6 own_rate_override:6 pms_price_current:5 "
            "price_position:11 "
            "recommendation:19 schema_migration:3 snapshot:9 source_health:8 source_run:8 "
            "unit_inventory_current:5");
  EXPECT_EQ(names("view"),
            "v_demand_current v_latest_snapshot v_market_current v_own_rate_current "
            "v_position_current v_recommendation_current");
  EXPECT_EQ(names("index"),
            "idx_alias_hotel idx_area_name idx_cache_age idx_digest_read idx_event_date "
            "idx_hotel_area idx_hotel_compset idx_hotel_district idx_hotel_type idx_mstat_date "
            "idx_night_check_at idx_rec_opportunity idx_snapshot_status");
}

TEST_F(Schema, AFailedStepLeavesNoTraceAndANewerOneIsLeftAlone) {
  // Step 24 is committed by itself and stays. Step 25 fails after creating b, and b must be gone
  // again.
  const Migration broken[] = {{24, "good", "CREATE TABLE a (x)"},
                              {25, "bad", "CREATE TABLE b (x); NONSENSE"}};
  EXPECT_THAT(test::error_of(migrate(db, broken)),
              testing::StartsWith("applying migration 25 (bad): "));
  EXPECT_EQ(list("SELECT name FROM sqlite_master ORDER BY 1"), "a schema_migration");
  migrate_to(23);
  migrate_to(23);
  // One row for step 24 and 23 for the earlier ones: a recorded newer step does not keep missing
  // earlier ones from being applied, and the repeated call adds nothing.
  EXPECT_EQ(must(db.one<int>("SELECT count(*) FROM schema_migration")), 24);
}

TEST_F(Schema, ResultsOfOneHouseSurviveTheMoveToSeveral) {
  migrate_to(2);
  add_house_and_runs();
  execute(R"(
      INSERT INTO own_rate VALUES (1, '2999-01-01', 'double', 7000, 'manual'),
        (2, '2999-01-01', 'double', 8000, 'manual'), (2, '2999-01-02', 'double', 8100, 'listing');
      INSERT INTO price_position VALUES (2, '2999-01-01', 'double', 'city', 8000, 3, 9, 0.3, -5, 7);
      INSERT INTO recommendation VALUES (2, '2999-01-01', 'double', 'RAISE', 500, 8500, 8000, 0.5, 'red', 9, '[]', 't');
      INSERT INTO own_rate_override VALUES ('2999-01-01', 'double', 9900, 'fair', 't'), ('2001-01-01', 'double', 1, NULL, 't');
      INSERT INTO event_day VALUES ('2999-01-01', 'Ball', 1.2, 'user'), ('2001-01-01', 'Alt', 1, 'user'))");
  migrate_to(23);
  // The newest run's results remain: 8000 from run 2, not 7000 from run 1. The rate marked listing
  // and the rows for 2001 are gone, and the user's event has become kind own.
  EXPECT_EQ(list(R"(
      SELECT property_key || price FROM own_rate
      UNION ALL SELECT "rank" || '/' || of_n FROM v_position_current
      UNION ALL SELECT target_price || basis FROM v_recommendation_current
      UNION ALL SELECT price || note FROM own_rate_override
      UNION ALL SELECT label || kind FROM event_day)"),
            "8000 3/9 8500no_inventory 9900fair Ballown");
}

TEST_F(Schema, TheNewestObservationsBecomeTheMarket) {
  migrate_to(4);
  add_house_and_runs();
  observe(1, "booking", "2999-01-01", 8000, R"({"pageName":"old"})");
  observe(2, "booking", "2999-01-01", 9000, R"({"pageName":"adler","rooms_left":3})");
  observe(1, "booking", "2999-01-02", 9900, "no json");
  observe(2, "booking", "2001-01-01", 7000, "{}");
  observe(1, "booking_property", "2999-01-01", 7000, "no json");
  observe(2, "booking_property", "2999-01-01", 7100, R"({"rooms_left":5})");
  // Inserts run 2 before run 1, so a migration that took the last row instead of the newest run
  // would give 100 and not the expected 200.
  execute(R"(
      INSERT INTO rate_norm (snapshot_id, source, hotel_id, stay_date, room_class, comparable,
        published_per_night, comparability, meal_plan, cancel_policy)
      SELECT id, 'booking', 1, '2999-01-01', 'double', 100 * id, 0, 1, '', '' FROM snapshot ORDER BY id DESC)");

  migrate_to(5);
  // One row for each of the two sources: both were last checked at t2 and have 2 observations,
  // hence t2 followed by 2.
  EXPECT_EQ(
      list("SELECT checked_at || observations FROM night_check WHERE stay_date = '2999-01-01'"),
      "t22 t22");
  for (const std::size_t version : {7U, 8U}) {
    migrate_to(version);
    EXPECT_EQ(list("SELECT hotel_name || comparable || captured_at FROM v_rate_current"),
              "Adler200t2");
    EXPECT_EQ(list("SELECT captured_at || rooms_left FROM own_night_current"), "t25");
  }
  migrate_to(23);
  // The second night has only run 1's reading, which is therefore its newest. Its price before
  // discount, 9500, is not above 9900 and becomes null, and text that is not JSON gives no
  // rooms_left.
  EXPECT_EQ(
      list("SELECT json_array(stay_date, room_class, price, price_before, offer, rooms_left) FROM "
           "market_rate"),
      R"(["2999-01-01","double",9000,9500,"twin",3] ["2999-01-02","double",9900,null,"twin",null])");
  EXPECT_EQ(list("SELECT page_name FROM hotel"), "adler");
}

TEST_F(Schema, TheReadingNearestToEachPointBecomesThePace) {
  migrate_to(11);
  // The readings lie 9, 8, 6 and -1 days ahead of 31 March. Point 7 has 8 and 6 equally near and
  // takes the later reading, 6 days ahead; point 0 takes the one from the day after.
  execute(R"(
      INSERT INTO inventory SELECT 'a', '2026-03-31', 'double', column1, 10, column2 FROM (VALUES
        (9, '2026-03-22T08:00:00Z'), (8, '2026-03-23T08:00:00Z'), (7, '2026-03-25T08:00:00Z'),
        (2, '2026-04-01T08:00:00Z')))");
  migrate_to(12);
  EXPECT_EQ(list("SELECT json_array(point, lead, available) FROM inventory_pace"),
            "[0,-1,2] [7,6,7]");
}

}  // namespace
}  // namespace belvora::store::schema
