/*
 * Runs price transfers against a simulated hotel program and looks at what was sent, stored,
 * logged and reported. One busy flag admits a single transfer or link check at a time; prices set
 * by hand wait for it instead of being refused. Background runs show their end through a revision
 * counter, which the tests wait on. Trouble with one account or one pricing pass becomes a note in
 * the report, whereas a run that fails as a whole sets last_error and keeps the previous report.
 */
#include "pms/transfers.h"

#include "pms/accounts.h"
#include "support/log_capture.h"
#include "support/pms/client.h"
#include "support/pms/plain_system.h"

namespace belvora::pms {
namespace {

using test::eventually;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct Transferring : testing::Test, test::Client {
  // Gives each test the same start: three nights at 90 EUR, so a full transfer of Post sends three
  // prices.
  Transferring() { set_targets(post, RoomClass::kDouble, 3, 90_eur); }

  // Past nights yield nothing and both ends count, so nights 0 and 1 remain.
  TransferScope first_two_nights() const { return {"post", night(-5), night(1)}; }
  void await(const runtime::TaskHandle& task) { desk.runtime.block_on(task.join()); }
  // Each background transfer raises the revision by one when it ends, failed or not. The count
  // must match exactly, so it has to include the runs before.
  bool ends(std::uint64_t transfers) {
    return eventually([&] { return desk.signals.change_revision.value() == transfers; });
  }

  test::LogCapture log;
  config::HotelConfig& post = add_hotel("Post", "post", "pw");
  test::PlainSystem system;
  // Declared last because it works on the config, with Post already added, and on the system; it
  // is therefore destroyed before both.
  test::TransferDesk desk{*this, system};
};

TEST_F(Transferring, RunsOneAtATimeAndKeepsTheLastReportThroughAFailure) {
  // A program that does not answer keeps the transfer under way, and the busy flag taken, while
  // both refusals are tested.
  system.answering.set(false);
  ASSERT_TRUE(desk.transfers().start());
  EXPECT_EQ(desk.transfers().start().error().kind, Refusal::Kind::kBusy);
  EXPECT_EQ(desk.runtime.block_on(desk.transfers().check_links()).error().kind,
            Refusal::Kind::kBusy);
  EXPECT_TRUE(desk.transfers().status().running);
  system.answering.set(true);
  ASSERT_TRUE(ends(1));
  EXPECT_EQ(desk.passes, 2);

  // Three nights are still to be changed, one more than allowed, and the run gives up before
  // writing any. The sent count therefore stays at the 3 of the first run, whose report remains
  // beside the new error.
  config.pms.max_nights_per_run = 2;
  ASSERT_TRUE(desk.transfers().start());
  ASSERT_TRUE(ends(2));
  const auto status = desk.transfers().status();
  EXPECT_FALSE(status.running);
  EXPECT_EQ(status.last_error,
            "3 Preise wären zu ändern, erlaubt sind 2; nichts wurde geschrieben");
  EXPECT_EQ(status.last.value().written.size(), 3U);
  EXPECT_EQ(system.prices_sent, 3U);
  EXPECT_EQ(system.open_sessions, 0);

  // Three changes at a limit of 3 may go. Prices the program refuses are logged for the room and
  // its nights but do not count as an error of the run.
  config.pms.max_nights_per_run = 3;
  system.refusing = true;
  ASSERT_TRUE(desk.transfers().start());
  ASSERT_TRUE(ends(3));
  EXPECT_EQ(desk.transfers().status().last_error, std::nullopt);
  EXPECT_THAT(log.text(), HasSubstr(R"(did not land house="Post" room="dz" nights=3)"));

  config.pms.enabled = false;
  EXPECT_EQ(desk.transfers().start().error().kind, Refusal::Kind::kNoLogin);
}

TEST_F(Transferring, AnAccountThatCannotBeUsedCostsOnlyItsOwnHotels) {
  // Dependance has no password and names Post's account. Fremd fails at unsealing and Anders at
  // its unknown adapter, both before any sign-in, which leaves two: Post and Falsch.
  add_hotel("Dependance", " POST ");
  add_hotel("Falsch", "falsch", "geraten");
  add_hotel("Fremd", "fremd", "pw").pms.password_sealed = "abc";
  add_hotel("Anders", "anders", "pw").pms.adapter = "Fidel";
  post.pms.object = "";
  town.execute(
      "INSERT INTO pms_price_current (property_key, stay_date, room_class, price, read_at) "
      "VALUES ('falsch', '2026-03-02', 'double', 1, ''), "
      "('dependance', '2026-03-02', 'double', 1, '')");

  const auto report = test::must(desk.transfer());
  EXPECT_EQ(system.sign_ins, 2);
  EXPECT_THAT(report.houses, ElementsAre("Post"));
  EXPECT_EQ(report.written.size(), 3U);
  EXPECT_THAT(
      report.notes,
      testing::IsSupersetOf(
          {"Falsch: Anmeldung mit „falsch“ fehlgeschlagen - Benutzername und Passwort prüfen "
           "(wrong password).",
           "Fremd: Nicht verbunden: das gespeicherte Passwort lässt sich auf diesem Computer "
           "nicht entschlüsseln - neu eintragen.",
           "Anders: Nicht verbunden: das Hotelprogramm „Fidel“ kennt dieses Programm noch "
           "nicht."}));
  // The failed sign-in removes the stored price of Falsch, so it cannot pass for a current one;
  // that of Dependance, whose account worked, stays.
  EXPECT_THAT(town.texts("SELECT property_key FROM pms_price_current"), ElementsAre("dependance"));
}

TEST_F(Transferring, AStopLetsTheHouseUnderWayFinishAndDropsTheRest) {
  set_targets(add_hotel("Krone", "krone", "pw"), RoomClass::kDouble, 3, 90_eur);
  // The stop arrives while the first house is closing nights. Its 3 prices still count as sent,
  // the other house's 3 are dropped, and the session is closed all the same.
  system.on_closing_nights = [&] { desk.signals.stop.ask(); };
  const auto report = test::must(desk.transfer());
  EXPECT_EQ(system.prices_sent, 3U);
  EXPECT_THAT(report.notes.back(), testing::StartsWith("Angehalten: "));
  EXPECT_EQ(system.open_sessions, 0);
}

TEST_F(Transferring, AFailedOrCrashedPricingPassIsANote) {
  // The first pass returns an error and the second throws, yet the transfer succeeds. The notes
  // differ in wording: fehlgeschlagen for the error, abgebrochen for the exception.
  desk.context.reprice = [&]() -> Result<> {
    if (desk.passes++ == 0) return fail("no market");
    throw std::logic_error("bug");
  };
  const auto report = test::must(desk.transfer());
  EXPECT_EQ(report.notes.front(),
            "Neu bewerten nach dem Lesen der Belegung fehlgeschlagen — no market");
  EXPECT_EQ(report.notes.back(), "Neu bewerten abgebrochen — bug");
}

TEST_F(Transferring, TheWishOfASyncWaitsOutAnUpdateAndAnotherTransfer) {
  // A call that cannot start a transfer must leave the wish for a later one; a call that starts
  // one clears it.
  const auto wish_is_left = [&] {
    desk.runtime.block_on(desk.transfers().transfer_after_collection());
    return desk.signals.transfer_wanted.load();
  };
  EXPECT_FALSE(wish_is_left());
  desk.signals.transfer_wanted = true;
  desk.signals.update_under_way = true;
  EXPECT_TRUE(wish_is_left());
  desk.signals.update_under_way = false;
  auto other = desk.signals.transfer_busy.try_take();
  EXPECT_TRUE(wish_is_left());
  EXPECT_EQ(system.sign_ins, 0);

  // With the flag free the wish is taken up, but the transfer runs in the background, so its end
  // has to be awaited.
  other.reset();
  EXPECT_FALSE(wish_is_left());
  ASSERT_TRUE(ends(1));
  EXPECT_TRUE(eventually([&] { return desk.status_recomputes == 5; }));
}

TEST_F(Transferring, HandPricesWaitTheirTurnAndCoverOnlyTheirHouseAndNights) {
  set_targets(add_hotel("Krone", "krone", "pw"), RoomClass::kDouble, 3, 90_eur);
  auto other = desk.signals.transfer_busy.try_take();
  const auto task = desk.transfers().send_hand_prices(first_two_nights());
  other.reset();
  await(task);
  // Two of Post's three nights go out and none of Krone's. Unlike a full transfer, this one closes
  // no nights and recalculates prices once instead of twice.
  EXPECT_EQ(system.prices_sent, 2U);
  EXPECT_EQ(desk.transfers().status().last.value().closed, 0U);
  EXPECT_EQ(desk.passes, 1);
  EXPECT_TRUE(log.contains("prices set by hand sent"));
  EXPECT_EQ(test::error_of(desk.transfer({{"post", night(-3), night(-1)}})),
            "keine Nacht im Zeitraum");
}

TEST_F(Transferring, WaitingHandPricesHeedAStopAndADryRunSwitchedOnMeanwhile) {
  auto other = desk.signals.transfer_busy.try_take();
  const auto stopped = desk.transfers().send_hand_prices(first_two_nights());
  // A stop counts only for work already begun, so it is asked after the request. The flag is still
  // held, so the task ends without having had its turn.
  desk.signals.stop.ask();
  await(stopped);
  EXPECT_TRUE(log.contains("prices set by hand not sent"));

  const auto tried = desk.transfers().send_hand_prices(first_two_nights());
  // Switched on while the task is waiting, so the settings must be read when its turn comes, not
  // when it was requested.
  config.pms.dry_run = true;
  desk.settings.replace(config);
  other.reset();
  await(tried);
  EXPECT_TRUE(desk.transfers().status().last.value().dry_run);
  EXPECT_EQ(system.prices_sent, 0U);
}

TEST_F(Transferring, HandPricesThatDidNotArriveAreNotLoggedAsSent) {
  const auto logs_failure = [&](test::TransferDesk& at, std::string_view reason) {
    await(at.transfers().send_hand_prices(first_two_nights()));
    return log.contains(fmt::format("prices set by hand not sent error={}", reason));
  };
  // The failures add up, and each new one strikes at an earlier step and hides the one before:
  // writing, then reading, then signing in.
  system.refusing = true;
  EXPECT_TRUE(logs_failure(desk, "0 Preise gesetzt, 2 fehlgeschlagen"));
  system.readable = false;
  EXPECT_TRUE(logs_failure(desk, "Post: the table is gone"));
  post.pms.password_sealed = sealer.seal("geraten").value();
  EXPECT_TRUE(logs_failure(desk, "Post: Anmeldung mit „post“ fehlgeschlagen"));

  // This desk waits only 1 ms for its turn, and its own flag is held, so the wait runs out.
  test::TransferDesk impatient(*this, system, std::chrono::milliseconds(1));
  const auto other = impatient.signals.transfer_busy.try_take();
  EXPECT_TRUE(logs_failure(impatient, "a transfer is still running"));
  EXPECT_FALSE(log.contains("prices set by hand sent"));
}

TEST_F(Transferring, ALinkCheckIgnoresAnEarlierStopAndCleansUpWhenCancelled) {
  desk.signals.stop.ask();
  system.answering.set(false);
  auto& transfers = desk.transfers();
  const auto check = desk.runtime.spawn(
      "check", [&] -> Task<> { std::ignore = co_await transfers.check_links(); });
  ASSERT_TRUE(eventually([&] { return system.open_sessions == 1; }));
  // The check has begun new work since the stop was asked, so the stop no longer concerns it.
  EXPECT_FALSE(desk.signals.stop.asked_since_work_began());
  // Cancelled midway, the check must still close its session, and it stores no links, so an
  // unfinished result is not kept.
  check.cancel();
  await(check);
  EXPECT_EQ(system.open_sessions, 0);
  EXPECT_THAT(load_links(town.store()), IsEmpty());

  system.answering.set(true);
  const auto links = desk.runtime.block_on(transfers.check_links());
  ASSERT_TRUE(links && links->at(0).ok);
  EXPECT_EQ(json::to_text(load_links(town.store())), json::to_text(*links));
  EXPECT_FALSE(transfers.status().running);
}

TEST_F(Transferring, AProbeUsesTheLoginOfTheHotelAskedFor) {
  add_hotel("Krone", "krone", "pw");
  add_hotel("Ohne");
  add_hotel("Fremd", "fremd", "pw").pms.password_sealed = "abcd";
  // The page returned names the user signed in and so shows whose login was used. Without a key it
  // is Post's; a hotel whose login is missing or unreadable gets an error, not another hotel's
  // login.
  const auto answer = [&](const std::string& key) {
    const auto page = desk.runtime.block_on(desk.transfers().probe({.property_key = key}));
    return page ? *page : page.error().message;
  };
  EXPECT_EQ(answer(""), "post");
  EXPECT_EQ(answer("krone"), "krone");
  EXPECT_EQ(answer("ohne"), "no credentials are stored for that hotel");
  EXPECT_EQ(answer("fremd"), "the stored password could not be decrypted");
}

}  // namespace
}  // namespace belvora::pms
