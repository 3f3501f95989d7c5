/*
 * Runs whole pricing passes over a small invented town and compares the stored tables with figures
 * worked out by hand. A pass gathers its inputs for a snapshot, computes the houses and writes the
 * output in one piece, so the later tests break one stage at a time and look at what remains
 * stored. Others cover two passes at once, the choice of nights and current reads, and the probe
 * that tells which market lists a rule needs. The clock stands at 2 March 2026, and the night with
 * offers is the 3rd.
 */
#include <future>
#include <latch>
#include <set>

#include "engine/compute.h"
#include "small_town.h"

namespace belvora::engine {
namespace {

using namespace std::chrono_literals;
using test::flat_rule;
using test::house_with_rule;
using test::must;
using test::settings_with;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Pass = SmallTown;

constexpr std::string_view kTomorrow = "stay_date = '2026-03-03'";

TEST_F(Pass, StoresThePricesThatWereWorkedOutByHand) {
  // Sonne follows the market with its default rule, while mond asks a flat 120 €, which makes the
  // effect of the ladder on the other room classes easy to see.
  town.price(settings_with({sonne(), house_with_rule("mond", flat_rule(120))}, 7));
  const auto tomorrow = [](std::string_view table, std::string_view rest) {
    return fmt::format("{} WHERE {} AND {}", table, kTomorrow, rest);
  };

  // The town has 80, 90, 100, 110 and 200 €, and one of its six comparable houses is sold out.
  EXPECT_THAT(rows("n,cheapest,p25,median,p75,max_price,round(sold_out_ratio * 6)",
                   tomorrow("market_stat", "scope = 'city' AND room_class = 'triple'")),
              ElementsAre("5 8000 9000 10000 11000 20000 1.0"));
  // Three and four stars leave a median of 95 €. A rival asks the 100 € that the rule wants.
  EXPECT_THAT(rows("target_price,current_price,action,delta,severity,revenue_opportunity,"
                   "standing_json ->> 'goal',standing_json ->> 'rank',standing_json ->> 'of_n'",
                   "recommendation WHERE property_key = 'sonne'"),
              ElementsAre("9900 8000 RAISE 1900 red 7600 10000 3 5"));
  // The ladder holds a single at 95 % of the double, and a triple at 113 %.
  EXPECT_THAT(rows("room_class,target_price",
                   tomorrow("recommendation", "property_key = 'mond' ORDER BY 1")),
              ElementsAre("double 12000", "single 11400", "triple 13600"));
  // A position counts every rival that can be booked: only the apartment is below 80 €.
  EXPECT_THAT(rows("own_rate,\"rank\",of_n,vs_median,vs_cheapest",
                   tomorrow("price_position",
                            "property_key = 'sonne' AND scope = 'city' AND room_class = 'double'")),
              ElementsAre("8000 2 6 -1500 0"));
  // 0.28 / 3 for the price, 0.34 / 6 sold out, 0.05 for a Tuesday and 0.18 for tomorrow.
  EXPECT_THAT(rows("stay_date,round(pressure * 1000)", "demand_signal"),
              ElementsAre("2026-03-03 380.0"));
  // The 19 € between `ist` and `soll`, times the four rooms still available, give the revenue
  // opportunity of 7600 cents above.
  EXPECT_THAT(rows("read_date,ist,soll,available,total,median,n",
                   "night_digest WHERE property_key = 'sonne'"),
              ElementsAre("2026-03-02 8000 9900 4 10 9500 4"));
  EXPECT_THAT(rows("key", "hotel WHERE is_subject"), ElementsAre("booking:1"));
  EXPECT_THAT(rows("id", "hotel WHERE is_compset ORDER BY id"),
              ElementsAre("2", "3", "4", "5", "8"));
  EXPECT_THAT(rows("value", "kv WHERE key = 'engine_last_run'"), ElementsAre(clock.now_rfc3339()));
  // Seven nights times three room classes: a flat rule has a price even for nights without market
  // data.
  EXPECT_EQ(town.engine.outcomes().rule_outcome_for("mond")->priced, 21);
}

TEST_F(Pass, TakesAnOverrideOnlyWhereTheHotelSystemHasNoPrice) {
  // The 3rd already has 80 € from the hotel system, so its override is ignored. The 4th has none
  // and takes 71 €, and a price of 0 on the 5th counts as no override.
  town.execute(R"(
      INSERT INTO own_rate_override (property_key, stay_date, room_class, price, set_at)
      VALUES ('sonne', '2026-03-03', 'double', 7000, ''), ('sonne', '2026-03-04', 'double', 7100, ''),
        ('sonne', '2026-03-05', 'double', 0, ''))");
  town.price(only_sonne());
  EXPECT_THAT(rows("stay_date,price,origin", "own_rate ORDER BY 1"),
              ElementsAre("2026-03-03 8000 pms", "2026-03-04 7100 manual"));
}

TEST_F(Pass, LaysAHandPriceOverTheRulesAndRemembersTheRules) {
  set_hand_price(75_eur);
  town.price(only_sonne());
  // The hand price becomes the target and is measured against the current 80 €, hence -500, while
  // the 99 € of the rule stays beside it in `rule_price`.
  EXPECT_THAT(rows("target_price,rule_price,action,delta,basis,severity,revenue_opportunity",
                   "recommendation"),
              ElementsAre("7500 9900 LOWER -500 hand green 0"));
  EXPECT_THAT(rows("reasons_json ->> 0", "recommendation"), ElementsAre(HasSubstr("Von Hand")));
  // The digest records what the rule wanted, not the hand price, because later rules build on it.
  EXPECT_THAT(rows("soll", "night_digest"), ElementsAre("9900"));

  // `soll_prev` has to be the rule's own 99 €, which gives 101 €. Had the hand price been
  // remembered, the result would be 77 €.
  town.price(only_sonne("SELECT date, room, soll_prev + 2 AS price FROM night WHERE ist > 0"));
  EXPECT_THAT(rows("rule_price", "recommendation"), ElementsAre("10100"));
}

TEST_F(Pass, LeavesNoTargetOfARuleThatIsGoneOrBroken) {
  // No rule, SQL that cannot run and a directive that cannot be read: each ends in one error and
  // no price for the house.
  for (const std::string_view rule : {"", "SELECT nonsense", "-- @stars many\nSELECT 1"}) {
    const auto with_mond = [](std::string_view text) {
      return settings_with({sonne(), house_with_rule("mond", text)}, 7);
    };
    // A good pass comes first, so that there is a target of mond which the second pass has to
    // remove.
    town.price(with_mond(flat_rule(120)));
    town.price(with_mond(rule));
    EXPECT_THAT(rows("property_key,target_price", "recommendation"), ElementsAre("sonne 9900"));
    EXPECT_THAT(town.engine.outcomes().rule_outcome_for("mond")->errors, ::testing::SizeIs(1));
  }
  EXPECT_TRUE(log.contains("the hotel's rule complained"));

  // With no house configured, the pass still has to clear what the previous one stored.
  town.price(settings_with({}));
  EXPECT_THAT(rows("1", "recommendation"), IsEmpty());
  EXPECT_THAT(rows("1", "price_position"), IsEmpty());
}

TEST_F(Pass, KeepsTheFiguresOfTheSnapshotBeforeToMeasureTheDrift) {
  for (int run = 1; run <= 3; ++run) {
    // The first round uses the snapshot that the town starts with, so three rounds end at snapshot
    // 3.
    if (run > 1) town.add_run();
    for (test::Offer& offer : offers) offer.price += 1250_ct;
    town.read_night(night, offers);
    town.price(only_sonne());
  }
  // Statistics stay for the newest snapshot and the one before, since the drift is the difference
  // between them: 1250 cents, the amount added to each offer per round. Recommendations stay for
  // the newest alone.
  EXPECT_THAT(rows("snapshot_id", "market_stat GROUP BY snapshot_id"), ElementsAre("2", "3"));
  EXPECT_THAT(rows("snapshot_id", "recommendation"), ElementsAre("3"));
  EXPECT_THAT(rows("snapshot_id,competitor_drift", "demand_signal"), ElementsAre("3 1250"));
}

TEST_F(Pass, KeepsThePreviousPassWhenAWriteFailsOrTheMarketIsEmpty) {
  town.price(only_sonne());
  // Reads from three tables, so that a pass written only in part would show as well.
  const auto stored = [&] {
    return town.texts(R"(SELECT target_price FROM recommendation UNION ALL
                         SELECT count(*) FROM price_position UNION ALL SELECT price FROM own_rate)");
  };
  const auto before = stored();

  // The trigger lets the write fail in the middle of storing, and the whole output has to be
  // rolled back.
  town.execute(R"(CREATE TRIGGER full BEFORE INSERT ON recommendation
                  BEGIN SELECT raise(ABORT, 'disk full'); END)");
  EXPECT_THAT(test::error_of(town.engine.reprice_latest(only_sonne(flat_rule(150)))),
              HasSubstr("persisting engine output: writing recommendations: "));
  EXPECT_EQ(stored(), before);

  // The trigger has to go first, or the next pass could fail for the old reason. An empty market
  // is no error: the pass succeeds, logs it and leaves the tables alone.
  town.execute("DROP TRIGGER full; DELETE FROM market_rate");
  town.price(only_sonne(flat_rule(150)));
  EXPECT_EQ(stored(), before);
  EXPECT_TRUE(log.contains("engine found no comparable rates"));
}

TEST_F(Pass, GoesOnWithoutWhatCannotBeReadButNotWithoutTheMarket) {
  // Booking history, overrides and events refine a price, so the pass goes on without them.
  // Without market rates there is nothing to price against, and it fails.
  town.execute("DROP TABLE inventory_pace; DROP TABLE own_rate_override; DROP TABLE event_day");
  town.price(only_sonne());
  EXPECT_THAT(rows("target_price", "recommendation"), ElementsAre("9900"));
  EXPECT_TRUE(log.contains("could not read the booking history"));
  EXPECT_TRUE(log.contains("could not seed the event calendar"));

  town.execute("DROP TABLE market_rate");
  EXPECT_THAT(test::error_of(town.engine.reprice_latest(only_sonne())),
              HasSubstr("loading engine inputs: reading the effective rates"));
}

TEST_F(Pass, LosesOnlyTheHouseWhoseThreadThrows) {
  const auto settings = settings_with({house_with_rule("mond"), sonne()}, 7);
  auto inputs = must(gather_inputs(town.engine.context(), settings, town.snapshot_id()));
  // Gathering ran for both houses; with its history taken out afterwards, the work on mond throws,
  // and sonne's result must not suffer.
  inputs.histories.erase("mond");

  const auto outputs = compute_outputs(town.engine.context(), settings, inputs, {});
  EXPECT_THAT(outputs.outcomes, ElementsAre(::testing::Key("sonne")));
  EXPECT_THAT(outputs.recommendations, ::testing::SizeIs(1));
}

/// Holds up the first thread that asks the time.
struct HoldingClock : util::Clock {
  explicit HoldingClock(const util::Clock& source) : time(source) {}
  [[nodiscard]] std::chrono::system_clock::time_point now_precise() const override {
    // `exchange` returns the old value, so exactly one caller sees false and waits. Callers after
    // it get the time at once, even while the first is still held.
    if (!asked.exchange(true)) released.wait();
    return time.now_precise();
  }

  const util::Clock& time;
  // Mutable because the clock is asked through a const method.
  mutable std::atomic<bool> asked = false;
  std::latch released{1};
};

TEST_F(Pass, ThatIsSlowDoesNotOverwriteALaterOne) {
  HoldingClock slow(clock);
  Engine engine(town.store(), slow, town.town);
  const auto begin = [&](int euros) {
    return std::async(std::launch::async,
                      [&, euros] { return engine.reprice_latest(only_sonne(flat_rule(euros))); });
  };
  auto older = begin(120);
  // Without this wait the second pass could start first, and "older" would mean nothing.
  EXPECT_TRUE(test::eventually([&] { return slow.asked.load(); }));
  auto newer = begin(130);
  // The clock no longer holds anyone else up, so this timeout shows that the second pass is
  // waiting for the first one to finish.
  EXPECT_EQ(newer.wait_for(300ms), std::future_status::timeout);
  slow.released.count_down();
  must(older.get());
  must(newer.get());
  EXPECT_THAT(rows("target_price", "recommendation GROUP BY 1"), ElementsAre("13000"));
}

TEST_F(Pass, GathersTheNightsBeyondTheHorizonAndTellsCurrentReadsFromOldOnes) {
  auto settings = only_sonne();
  // Nights fewer than three days ahead need a fresher read. The hour-old read of today + 2 is
  // therefore stale, while those of today + 3 and + 20 are still current.
  settings.collection.near_days = 3;
  const Date today = clock.today();
  const test::Coverage an_hour_ago{.fetched_at = clock.now() - 60min};
  town.add_run();
  for (const int lead : {2, 3, 20}) town.read_night(today + lead, offers, an_hour_ago);

  // Yesterday is dropped, tomorrow is already within the seven nights, and today + 30 is added.
  // Today + 20 joins without being asked for because it has been read.
  const std::vector extra{today - 1, today + 1, today + 30};
  const auto inputs =
      must(gather_inputs(town.engine.context(), settings, town.snapshot_id(), extra));
  auto nights = util::horizon_dates(today, 7);
  nights.insert(nights.end(), {today + 20, today + 30});
  EXPECT_EQ(inputs.nights, nights);
  EXPECT_EQ(inputs.stale_nights, 1);
  std::set<Date> current;
  for (const auto& read : inputs.fresh_reads) current.insert(read.stay_date);
  EXPECT_THAT(current, ElementsAre(today + 1, today + 3, today + 20));
  EXPECT_THAT(inputs.all_reads, ::testing::SizeIs(4));
}

TEST_F(Pass, ProbeAsksForWholeListsWhereTheReadsAreMissingOrAboutToBeRenewed) {
  const auto settings =
      only_sonne("SELECT date, room, median_in('city', date, room) AS price FROM night");
  const auto whole_lists = [&](const std::vector<Date>& probed) {
    std::vector<Date> nights;
    // Needs with `walk` set are left out, so what remains are the nights whose whole list is
    // wanted.
    for (const auto& need : must(town.engine.probe_needs(settings, town.snapshot_id(), probed))) {
      if (!need.walk) nights.push_back(need.night);
    }
    return nights;
  };
  EXPECT_THAT(whole_lists({}), ::testing::SizeIs(6));
  EXPECT_THAT(whole_lists({}), ::testing::Not(::testing::Contains(night)));
  // A night passed to the probe counts as unread although its read is there: the seven nights of
  // the horizon plus night + 30 make eight.
  EXPECT_THAT(whole_lists({night, night + 30}), ::testing::SizeIs(8));
  EXPECT_THAT(rows("1", "recommendation"), IsEmpty());
}

}  // namespace
}  // namespace belvora::engine
