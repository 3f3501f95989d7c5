/*
 * Runs whole price transfers against a simulated Gastrix hotel system and compares what that
 * system, the store and the report hold afterwards. A test seeds accounts and target prices, may
 * set switches that make the simulation misbehave, calls desk.transfer() and then reads prices(),
 * gastrix.state() and town.texts(). The simulation keeps its state between the transfers of one
 * test, so the order of calls matters, and an empty list of posts at the end covers every run
 * before it. Night 0 is 2026-03-02.
 */
#include "hotel_system.h"

namespace belvora::pms::gastrix {
namespace {

using enum RoomClass;
using test::must;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

/// Three hotels on two accounts, one of them without a login of its own, over 180 nights.
struct ThreeHotels : testing::TestWithParam<config::BrowserEngine>, HotelSystem {
  static constexpr int kNights = 180;

  ThreeHotels() : HotelSystem(GetParam()) {
    config.market.horizon_days = kNights;
    auto& linde = add_hotel("Hotel Lindenhof", "lindenhof", "linde-1904");
    // The suite is derived from the double's exact target and rounded afterwards: 139.50 plus 50
    // percent is 209.25 and goes out as 209.00. Starting from the rounded 140.00 would give
    // 210.00.
    linde.units = {{.id = "suite",
                    .kind = config::UnitKind::kSuite,
                    .name = "Suite",
                    .guests = 2,
                    .base = kDouble,
                    .percent = 50,
                    .plus = 0_ct}};
    set_targets(linde, kDouble, kNights, 13950_ct);
    set_targets(linde, kSingle, kNights, 89_eur);
    set_targets(add_hotel("Pension Amselgarten"), kDouble, kNights, 101_eur);
    set_targets(add_hotel("Hotel Uferblick", "uferblick", "ufer-2211"), kDouble, kNights, 111_eur);
  }

  /// The prices before any transfer, with the targets in their places.
  [[nodiscard]] auto wanted_prices() const {
    // One target fills both occupancies of a double, so these seven rates over 180 nights make
    // 1260 cells: the 720 prices and 540 further occupancies of the report. The single is missing
    // because its 89.00 is already there.
    const std::pair<std::string_view, int> rates[] = {
        {"lindenhof/DZ/1", 14000},  {"lindenhof/DZ/2", 14000},  {"lindenhof/SU/2", 20900},
        {"lindenhof/DZA/1", 10100}, {"lindenhof/DZA/2", 10100}, {"uferblick/DZ/1", 11100},
        {"uferblick/DZ/2", 11100}};
    auto wanted = untouched;
    for (const auto& [rate, cents] : rates) {
      for (int day = 0; day < kNights; ++day)
        wanted.at(fmt::format("/{}/{}", rate, night(day))) = cents;
    }
    return wanted;
  }

  // Read while members are initialised, after the HotelSystem base exists and before the
  // constructor body or a transfer runs.
  const std::map<std::string, json::Value> untouched = prices();
};

TEST_P(ThreeHotels, GetTheirOwnPricesAndASecondTransferPostsNothing) {
  const auto first = must(desk.transfer());
  EXPECT_TRUE(prices() == wanted_prices());
  // The 720 are four prices a night, the doubles of three hotels and the suite. The 540 are the
  // second occupancy of those doubles, and the 180 are the singles.
  EXPECT_EQ(first.summary,
            "Belegung gelesen: 1274 Nächte. 720 Preise gesetzt (dazu 540 weitere Belegungen mit "
            "demselben Preis), 180 waren bereits richtig, 0 abgelehnt. 28 Nächte ohne Preis "
            "gesperrt, buchbar jetzt 180 Tage voraus.");
  EXPECT_EQ(first.written.front().from, 129_eur);
  EXPECT_THAT(first.notes,
              testing::IsSupersetOf(
                  {"Hotel Lindenhof: Doppelzimmer - hier 12 Zimmer, im Hotelprogramm 18 (DZ)",
                   "Hotel Lindenhof: Kategorie SEM · Seminartrakt bekommt keinen Preis - als "
                   "weitere Zimmerart anlegen, wenn sie verkauft wird"}));
  // 2026-08-28 is night 179, the last one priced. The store must hold the prices just written,
  // rounded as they were sent, and not those read before.
  EXPECT_THAT(
      town.texts("SELECT property_key || ' ' || price FROM pms_price_current WHERE "
                 "stay_date = '2026-08-28' AND room_class = 'double' ORDER BY 1"),
      ElementsAre("hotel-lindenhof 14000", "hotel-uferblick 11100", "pension-amselgarten 10100"));
  EXPECT_THAT(town.texts("SELECT unit_id || ' ' || count(*) FROM unit_inventory_current"),
              ElementsAre("suite 182"));

  const auto after_first = gastrix.state();
  const auto second = must(desk.transfer());
  EXPECT_EQ(second.unchanged, 900U);
  EXPECT_EQ(gastrix.state()["posts"], after_first["posts"]);
  // Three hotels share two accounts, so two sign-ins after two transfers mean that the second
  // transfer reused both sessions.
  EXPECT_EQ(gastrix.state()["sign_ins"].size(), 2U) << "the profiles keep their sign-ins";
  EXPECT_FALSE(log.contains("linde-1904"));
}

TEST_P(ThreeHotels, StayAsTheyAreAfterADryRunTooManyChangesAndAStop) {
  config.pms.dry_run = true;
  const auto trial = must(desk.transfer());
  EXPECT_THAT(trial.summary,
              testing::EndsWith("Probelauf: 720 Preise würden gesetzt, 180 sind bereits richtig, 0 "
                                "abgelehnt. buchbar wären 180 Tage voraus."));
  EXPECT_THAT(trial.notes, Contains(HasSubstr("Sperren ist in Gastrix ausgeschaltet")));

  config.pms.dry_run = false;
  // The limit is held against all 900 planned prices, including the 180 that the dry run found
  // right. One below refuses the whole transfer instead of writing the first 899.
  config.pms.max_nights_per_run = 899;
  EXPECT_EQ(test::error_of(desk.transfer()),
            "900 Preise wären zu ändern, erlaubt sind 899; nichts wurde geschrieben");

  config.pms.max_nights_per_run = 900;
  // The hook asks for the stop while the transfer is under way and itself succeeds. The transfer
  // then still returns a report with a note, not an error.
  desk.context.reprice = [&] {
    desk.signals.stop.ask();
    return Result<>();
  };
  EXPECT_THAT(must(desk.transfer()).notes.back(), testing::StartsWith("Angehalten: "));
  EXPECT_THAT(gastrix.state()["posts"], IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ThreeHotels, test::both_engines(), test::engine_name);

struct OneHotel : testing::Test, HotelSystem {};

TEST_F(OneHotel, NightsAreOpenExactlyWhenTheyHaveAPriceAndLieWithinTheHorizon) {
  config.market.horizon_days = 5;
  // Night 0 was closed and has a price, so it opens; night 1 gets its first price and opens too.
  // Night 3 has no price and closes, and night 5 closes because the horizon ends before it. Night
  // 6 was closed already and is not counted.
  const auto& post = seed_post(R"({"days_per_page": 7, "objects": [{"categories": [
      {"code": "DZ", "derived": true, "prices": {"1": null, "3": null}, "closed": [0, 1, 6]}]}]})");
  auto settings = gastrix.state()["accounts"]["post"]["settings"];
  set_targets(post, kDouble, 2, 100_eur);

  const auto report = must(desk.transfer());
  EXPECT_EQ(std::pair(report.opened, report.closed), std::pair(2UL, 2UL));
  const auto account = gastrix.state()["accounts"]["post"];
  EXPECT_EQ(json::to_text(account["closed"]["DZ"]),
            R"({"2":["2026-03-05","2026-03-07","2026-03-08"],)"
            R"("derived":["2026-03-02","2026-03-03","2026-03-08"]})");
  // The settings from before the transfer plus these two keys must equal the whole, so a save that
  // altered another setting would fail here.
  settings.update({{"book_days_in_future", "5"}, {"dayprice_use_closed", "3"}});
  EXPECT_EQ(account["settings"], settings);
}

TEST_F(OneHotel, BoxesAndSettingsThatDoNotTakeAreReported) {
  seed_post(R"({"objects": [{"categories": [{"code": "DZ"}]}]})");
  set_switches(R"({"ignore_settings": true})");
  auto report = must(desk.transfer());
  EXPECT_THAT(report.notes.back(),
              testing::EndsWith(R"(saved, but in[dayprice_use_closed] holds "0" instead of "3")"));

  // Night 21 ignores its box, so it is counted in the note and not among the 7 closed. The
  // settings page fails as well, and bookable_days then stays empty instead of giving a horizon
  // that was not confirmed.
  set_switches(R"({"ignore_settings": false, "ignore_box": {"night": 21},
                   "faults": [{"effect": "answer", "path": "/Einstellungen/allgemein"}]})");
  report = must(desk.transfer());
  EXPECT_EQ(report.closed, 7U);
  EXPECT_EQ(report.bookable_days, std::nullopt);
  EXPECT_THAT(
      report.notes,
      testing::IsSupersetOf(
          {"Post: 1 Nächte ließen sich nicht sperren oder öffnen - bitte im Hotelprogramm prüfen",
           "Post: „Buchbar bis“ nicht gesetzt — the hotel system answered 503"}));
}

TEST_F(OneHotel, OtherOccupanciesKeepTheirPricesHoweverOftenItRuns) {
  config.pms.same_price_all_occupancies = false;
  const auto& post =
      seed_post(R"({"objects": [{"categories": [{"code": "DZ", "occupancies": [1, 2, 3]}]}]})");
  set_targets(post, kDouble, 1, 123_eur);
  auto wanted = prices();
  wanted.at("/post/DZ/2/2026-03-02") = 12300;

  EXPECT_EQ(must(desk.transfer()).written.size(), 1U);
  EXPECT_EQ(must(desk.transfer()).unchanged, 1U);
  EXPECT_TRUE(prices() == wanted);
}

TEST_F(OneHotel, AReadOnlyAccountIsReadButNeverPostedTo) {
  const auto& post = seed_post(R"({"settings": {"dayprice_mode": "overwrite"},
      "objects": [{"categories": [{"code": "DZ", "price": 123450}]}]})");
  set_targets(post, kDouble, 1, 100_eur);
  const auto report = must(desk.transfer());
  EXPECT_THAT(report.notes.back(), HasSubstr("die Tagespreise sind schreibgeschützt"));
  EXPECT_THAT(report.written, IsEmpty());
  EXPECT_THAT(gastrix.state()["posts"], IsEmpty());
  EXPECT_THAT(town.texts("SELECT DISTINCT price FROM pms_price_current"), ElementsAre("123450"));
}

// A hotel alone on its account may be given all of it when no object is known. A failed read of
// the objects must not lead there, or its prices could land in categories that belong to another
// house.
TEST_F(OneHotel, NeverBecomesTheWholeAccountBecauseItsObjectsCannotBeRead) {
  auto& linde = add_hotel("Hotel Lindenhof", "lindenhof", "linde-1904");
  set_targets(linde, kDouble, 1, 100_eur);
  const auto is_left_alone = [&](std::string_view switches) {
    set_switches(switches);
    const auto report = must(desk.transfer());
    EXPECT_THAT(report.notes, ElementsAre(HasSubstr("ließen sich nicht lesen")));
    return gastrix.state()["posts"].empty();
  };
  const auto broken = R"({"faults": [{"effect": "answer", "path": "/Info/Zimmer"}]})";

  // Links the hotel by name while the object list can still be read; the next two transfers start
  // from that link.
  ASSERT_TRUE(desk.runtime.block_on(desk.transfers().check_links()));
  EXPECT_TRUE(is_left_alone(R"({"expire_session_after": 4})")) << "found by its name before";
  EXPECT_TRUE(log.contains("/Info/Zimmer answered with the login page"));
  EXPECT_TRUE(is_left_alone(broken)) << "and a second time";

  set_links({});
  linde.pms.object = "lindenhof";
  EXPECT_TRUE(is_left_alone(broken)) << "named in the settings";
}

struct Mishap {
  std::string name;
  std::string switches;
  /// Of the 40 planned prices, and what the report says of the first of them.
  std::size_t failed = 0;
  std::string reason;
};

/// One house of a shared account, whose first two nights have no double price yet. Its two pages
/// are read in requests 6 and 7 after the sign-in, and saved in 8 to 11.
struct Mishaps : testing::TestWithParam<Mishap>, HotelSystem {
  Mishaps() {
    const auto& post = seed_post(R"({"objects": [
        {"id": "post", "categories": [
          {"code": "EZ", "price": 7000}, {"code": "SEM", "price": 123450},
          {"code": "DZ", "occupancies": [1, 2], "prices": {"0": null, "1": null}}]},
        {"id": "annex", "categories": [{"code": "DZA"}]}]})");
    // Twenty nights of two classes make the 40 prices. A page holds 14 nights, so 28 prices fall
    // on the first page and 12 on the second.
    set_targets(post, kSingle, 20, 80_eur);
    set_targets(post, kDouble, 20, 120_eur);
  }
};

TEST_P(Mishaps, TheReportTellsWhatTheHotelSystemHolds) {
  auto before = prices();
  set_switches(GetParam().switches);
  const auto report = must(desk.transfer());
  auto after = prices();

  const auto cells_of = [](const Change& change) {
    using Cells = std::vector<std::string>;
    const auto cell = [&](auto rate) { return fmt::format("/post/{}/{}", rate, change.date); };
    return change.room_class == kSingle ? Cells{cell("EZ/1")} : Cells{cell("DZ/1"), cell("DZ/2")};
  };
  auto reported = report.written;
  for (const Change& change : report.written) {
    for (const auto& cell : cells_of(change)) EXPECT_EQ(after.at(cell), change.to.value) << cell;
  }
  for (const Failure& failure : report.failed) reported.push_back(failure.change);
  // Planned cells are removed from both maps, and what remains must be identical. The value of a
  // failed cell is not checked here, because a lost answer leaves open whether it was saved.
  for (const Change& change : reported) {
    for (const auto& cell : cells_of(change)) before.erase(cell), after.erase(cell);
  }
  EXPECT_TRUE(before == after) << "a price outside the plan changed";
  EXPECT_EQ(reported.size(), 40U);
  ASSERT_EQ(report.failed.size(), GetParam().failed);
  // The reason is compared with the last failure in the report.
  if (!report.failed.empty()) EXPECT_THAT(report.failed.back().error, HasSubstr(GetParam().reason));
}

// The second page starts on 20260316, which is night 14. Limiting the fault to POST lets that page
// be read, so the transfer gets as far as saving.
std::string on_second_page(std::string_view effect) {
  return fmt::format(
      R"({{"faults": [{{"effect": "{}", "method": "POST", "path": "/Preise//20260316"}}]}})",
      effect);
}

// A mislanded price is 7.00 too high: 120.00 arrives as 127.00 and 80.00 as 87.00. A former price
// is put back, such as the single's 70.00, but the double of night 0 had none and keeps 127.00.
// Each page is saved with two requests, so for the second page an expiry after 9 hits the form and
// one after 10 hits the post. Either way its 12 prices fail and the 28 before them stand.
INSTANTIATE_TEST_SUITE_P(
    , Mishaps,
    testing::ValuesIn(std::vector<Mishap>{
        {"AFirstPriceIsLost", R"({"lose_first_price": true})", 0, ""},
        {"APriceLandsAsAnother", R"({"misland_price": {"night": 5}})", 2,
         "der vorige Preis €\u200970.00 steht wieder dort"},
        {"AFirstPriceLandsAsAnother", R"({"misland_price": {"night": 0, "category": "DZ"}})", 1,
         "nachher steht dort €\u2009127.00"},
        {"OneOccupancyIsIgnored", R"({"ignore_save": {"night": 5, "occupancy": 2}})", 1,
         "nachher steht dort nichts"},
        {"ThePutBackIsIgnored",
         R"({"misland_price": {"night": 5, "category": "EZ"}, "ignore_put_back": true})", 1,
         "nachher steht dort €\u200987.00"},
        {"OnePriceIsIgnoredAndAnotherPutBack",
         R"({"misland_price": {"night": 5}, "ignore_save": {"night": 5, "category": "EZ"}})", 2,
         "nachher steht dort €\u200970.00"},
        {"APostIsRefused", on_second_page("answer"), 12, "saving was refused with 503"},
        {"AConnectionDrops", on_second_page("drop"), 12, "sending the prices: "},
        {"AnAnswerIsLost", on_second_page("lose"), 12, "sending the prices: "},
        {"TheSessionExpiresBeforeAPost", R"({"expire_session_after": 10})", 12,
         "the page after saving could not be read"},
        {"TheSessionExpiresBetweenPages", R"({"expire_session_after": 9})", 12,
         "the price form is not on this page"},
    }),
    [](const auto& mishap) { return mishap.param.name; });

TEST_F(OneHotel, AMislandedPriceGetsItsFormerOneBack) {
  set_targets(seed_post(R"({"objects": [{"categories": [{"price": 123450}]}]})"), kDouble, 1,
              90_eur);
  set_switches(R"({"misland_price": true})");
  EXPECT_EQ(must(desk.transfer()).failed.size(), 1U);
  EXPECT_EQ(prices().at("/post/DZ/2/2026-03-02"), 123450);
}

TEST_F(OneHotel, NothingIsWrittenUnlessEveryPageWasRead) {
  set_targets(seed_post(R"({"objects": [{"categories": [{}]}]})"), kDouble, 20, 90_eur);
  // Only the second page fails, yet the prices of the first are held back too.
  set_switches(R"({"faults": [{"effect": "answer", "status": 500, "path": "/Preise//20260316"}]})");
  EXPECT_THAT(must(desk.transfer()).notes,
              ElementsAre("Post: reading the rest of the horizon: the hotel system answered 500"));
  // Pages now begin a day late. Writing by column would put prices on the wrong nights, so the
  // account is left with a note.
  set_switches(R"({"faults": [], "shift_pages_by": 1})");
  EXPECT_THAT(must(desk.transfer()).notes,
              ElementsAre(HasSubstr("asked for the prices from 2026-03-02 and got 2026-03-03")));
  EXPECT_THAT(gastrix.state()["posts"], IsEmpty());
}

}  // namespace
}  // namespace belvora::pms::gastrix
