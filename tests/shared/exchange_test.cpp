#include "shared/exchange.h"

#include <array>
#include <map>
#include <random>

#include "computer.h"
#include "runtime/runtime.h"
#include "shared/state.h"
#include "support/log_capture.h"
#include "support/sandbox.h"

namespace belvora::shared {
namespace {

using namespace std::chrono_literals;
using config::Config;
using model::SyncState;
using test::eventually;

/// So long that only an edit can start the loop's next pass.
constexpr Timings kPatient{.interval = 1h, .first_retry = 1h, .confirmation = 1h};

// Keyed by id, so comparisons do not depend on the order of the stored list.
std::map<std::string, std::int64_t> prices_of(const Computer& computer) {
  std::map<std::string, std::int64_t> prices;
  for (const auto& it : computer.stored_parts().manual_prices) prices[it.id] = it.price.value;
  return prices;
}

class Exchange : public testing::Test {
 protected:
  void set_faults(std::string_view list) {
    stand_in_.switches({{"faults", test::must(json::parse(list))}});
  }
  void seed(std::string_view document) {
    stand_in_.seed({{"settings", {{"client", {{"doc_text", document}}}}}});
  }
  std::size_t request_count() { return stand_in_.state()["requests"].size(); }
  // Blocks until one exchange has ended and tells only whether it gave a result; the reason for a
  // failure is dropped.
  bool exchange(Computer& computer) {
    return runtime_.block_on(exchange_once(*computer.service)).has_value();
  }
  // The pass runs in the background and refers to the caller's computer, which must therefore
  // outlive the task. Its result is ignored, so a test judges it by the state it leaves.
  runtime::TaskHandle start_pass(Computer& computer) {
    return runtime_.spawn(
        "pass", [&]() -> Task<> { std::ignore = co_await exchange_pass(*computer.service); });
  }
  /// Runs `meanwhile` after the platform has carried out a request and before its answer arrives.
  void while_answer_is_held(Computer& computer, const std::function<void()>& meanwhile) {
    set_faults(R"([{"effect":"hold","times":1}])");
    // Taken before the start, so that the wait below cannot mistake an earlier request for this
    // one.
    const std::size_t before = request_count();
    const auto pass = start_pass(computer);
    ASSERT_TRUE(eventually([&] {
      const json::Value requests = stand_in_.state()["requests"];
      // A status shows that the platform has already dealt with the request, although the computer
      // still waits for the answer.
      return requests.size() > before && !requests.back()["status"].is_null();
    }));
    meanwhile();
    // The fault is cleared before the join, because the pass cannot end while its answer is held.
    set_faults("[]");
    runtime_.block_on(pass.join());
  }

  test::LogCapture log_;
  test::Sandbox sandbox_{"platform"};
  const test::StandIn& stand_in_ = sandbox_["platform"];
  Computer a_{stand_in_.urls(), kPatient};
  Computer b_{stand_in_.urls(), kPatient};
  // Declared last and so destroyed first, while the computers and the sandbox that its tasks use
  // still exist.
  runtime::Runtime runtime_;
};

TEST_F(Exchange, WithoutATokenTheSettingsStayHere) {
  Computer alone;
  alone.set_price("a", 1);
  runtime_.spawn("loop", sync_loop(*alone.service));
  EXPECT_TRUE(eventually([&] { return alone.view().state == SyncState::kLocal; }));
  EXPECT_EQ(prices_of(alone).size(), 1U);
  // `alone` is local to this test and dies before the fixture's runtime, so the loop using it has
  // to be stopped here.
  runtime_.shutdown();
}

// The waits last an hour, so reaching kSynced at the end proves that the edit itself woke the
// loop.
TEST_F(Exchange, TheLoopSendsAnEditAtOnceEvenAfterARefusal) {
  stand_in_.switches({{"unauthorised", true}});
  runtime_.spawn("loop", sync_loop(*a_.service));
  ASSERT_TRUE(eventually([&] { return a_.view().state == SyncState::kOffline; }));

  stand_in_.switches({{"unauthorised", false}});
  b_.set_price("b", 2);
  ASSERT_TRUE(exchange(b_));
  a_.set_price("a", 1);
  ASSERT_TRUE(eventually([&] { return a_.view().state == SyncState::kSynced; }));
  EXPECT_EQ(a_.view().saved_by, "Desk · 1.40.2");
  // b_ saved first and a_ merged its own price on top, which makes the second revision and leaves
  // both prices on a_.
  EXPECT_EQ(a_.view().rev, 2U);
  EXPECT_EQ(prices_of(a_).size(), 2U);
}

TEST_F(Exchange, TheLoopTriesAgainAndWarnsOnlyOnce) {
  a_.timings.first_retry = 1ms;
  // The new service takes over the shortened wait.
  a_.restart();
  // An exchange tries both addresses before it gives up, so six bad answers spoil three exchanges,
  // logged as misses=3, and the fourth succeeds.
  set_faults(R"([{"effect":"answer","times":6}])");
  runtime_.spawn("loop", sync_loop(*a_.service));
  ASSERT_TRUE(eventually([&] { return a_.view().state == SyncState::kSynced; }));
  // The first and the last position are the same only if the text does not occur a second time.
  EXPECT_EQ(log_.text().find("trying again"), log_.text().rfind("trying again"));
  EXPECT_TRUE(log_.contains("misses=3"));
}

TEST_F(Exchange, NeitherACollectionNorAQuitWaitsForAHangingPlatform) {
  a_.timings.confirmation = 200ms;
  a_.restart();
  set_faults(R"([{"effect":"hang","address":0}])");
  runtime_.spawn("loop", sync_loop(*a_.service));
  // The request has to be hanging at the first address before the confirmation starts, or there
  // would be nothing to wait for.
  ASSERT_TRUE(eventually([&] { return request_count() == 1; }));
  runtime_.block_on(confirm_before_reading(*a_.service));
  runtime_.shutdown();
  EXPECT_TRUE(log_.contains("not confirmed in time"));
  // Had either waited its request out, the second address would have answered it.
  EXPECT_EQ(a_.view().state, SyncState::kSending);
}

TEST_F(Exchange, AnEditMadeDuringAnExchangeIsCarriedOntoItsResult) {
  b_.set_price("b", 2);
  ASSERT_TRUE(exchange(b_));
  // a_ has asked before it makes its edit, so the answer knows nothing of the price and must not
  // wipe it out.
  while_answer_is_held(a_, [&] { a_.set_price("a", 1); });
  EXPECT_EQ(prices_of(a_).size(), 2U);

  while_answer_is_held(a_, [&] { a_.set_price("a", std::nullopt); });
  ASSERT_TRUE(exchange(a_) && exchange(b_));
  // b_ can miss the price of a_ only if the removal was kept through the held answer and sent on;
  // its own price has to stay.
  EXPECT_EQ(prices_of(b_), (std::map<std::string, std::int64_t>{{"b", 2}}));
}

TEST_F(Exchange, AnAnswerThatWasOvertakenIsDropped) {
  b_.set_price("b", 1);
  ASSERT_TRUE(exchange(b_));
  // The held answer still says 1. Meanwhile b_ saves 2 and a second exchange of a_ fetches it, so
  // taking the late answer would set the price back.
  while_answer_is_held(a_, [&] {
    b_.set_price("b", 2);
    EXPECT_TRUE(exchange(b_) && exchange(a_));
  });
  EXPECT_EQ(prices_of(a_).at("b"), 2);
}

TEST_F(Exchange, ASaveWhoseAnswerWasLostDoesNotOverruleTheEditsAfterIt) {
  a_.set_price("changed", 0);
  a_.set_price("removed", 0);
  ASSERT_TRUE(exchange(a_));
  a_.set_price("changed", 1);
  a_.set_price("removed", 1);
  // The platform carries out the save, but the answers from both addresses are lost, so a_ cannot
  // know that its prices of 1 arrived.
  set_faults(R"([{"effect":"lose","times":2}])");
  ASSERT_FALSE(exchange(a_));
  a_.set_price("changed", 2);
  a_.set_price("removed", std::nullopt);

  // The later clock would let b_ win any clash. With the lost save as base there is none: a_ went
  // from 1 to 2 and from 1 to removed, while the platform stayed at 1. Against the older base of 0
  // both sides would have changed, and the edits of a_ would be lost.
  b_.clock.advance(1min);
  b_.set_price("b", 3);
  ASSERT_TRUE(exchange(b_) && exchange(a_));
  EXPECT_EQ(prices_of(a_), (std::map<std::string, std::int64_t>{{"b", 3}, {"changed", 2}}));
}

TEST_F(Exchange, AWipedPlatformGetsTheSettingsAgain) {
  a_.set_price("a", 1);
  ASSERT_TRUE(exchange(a_));
  stand_in_.seed(json::Value::object());
  // a_ has no edit left to send; finding the platform empty is what makes it send its whole
  // document again.
  ASSERT_TRUE(exchange(a_) && exchange(b_));
  EXPECT_EQ(prices_of(b_).at("a"), 1);
}

TEST_F(Exchange, NoBrokenAnswerTouchesTheSettingsInEffect) {
  ASSERT_TRUE(a_.save([](Config& settings) { settings.hotels = {{}}; }));
  ASSERT_TRUE(exchange(a_));
  const auto before = a_.in_effect.snapshot();

  // These fail as an answer, before any document is looked at. The deep nesting tries the parser's
  // recursion.
  std::vector<std::string> bodies = {
      "", "<html>", "null", "{}", std::string(1000, '['), R"({"known":true,"current":{"id":"x"}})"};
  for (const char* document : {"null", "7", "[]", R"({"config":"x"})", R"({"config":[]})",
                               R"({"config":{"hotels":1}})", R"({"events":null})"}) {
    // Here the answer around the document is well formed, so reading gets as far as the document
    // itself.
    bodies.push_back(fmt::format(R"({{"known":true,"current":["x",9,"T","B","T",{}]}})", document));
  }
  for (const std::string& body : bodies) {
    stand_in_.switches({{"faults", {{{"effect", "answer"}, {"status", 200}, {"body", body}}}}});
    // The result is ignored, since only the settings in effect matter here, not how the exchange
    // rates the answer.
    exchange(a_);
    EXPECT_EQ(a_.in_effect.snapshot(), before) << body;
  }
}

TEST_F(Exchange, AChangeWaitsWhileThePlatformHoldsWhatThisVersionCannotRead) {
  a_.set_price("a", 1);
  // Hotels should be a list. As the document cannot be read, merging the waiting price into it
  // could destroy what it holds.
  seed(R"({"config":{"hotels":"another shape"}})");
  ASSERT_TRUE(exchange(a_) && exchange(a_));
  EXPECT_EQ(a_.view().state, SyncState::kNewer);
  EXPECT_EQ(stand_in_.state()["requests"].back()["status"], 204);

  // Now the document is readable: the waiting price goes out, and the part that the platform
  // already had stays beside it.
  seed(R"({"offer_prefs":{"n":1}})");
  ASSERT_TRUE(exchange(a_) && exchange(b_));
  EXPECT_EQ(a_.view().state, SyncState::kSynced);
  EXPECT_EQ(prices_of(b_).at("a"), 1);
  EXPECT_EQ(b_.stored_parts().offer_prefs, R"({"n":1})");
}

TEST_F(Exchange, ANewerDocumentTakesEffectButIsNotEdited) {
  // The unknown key `later` would be lost by an edit, so edits are refused, but the known value
  // still counts: 700 cents are 7 euros.
  seed(R"({"config":{"pricing":{"min_move":700,"later":1}}})");
  ASSERT_TRUE(exchange(a_));
  EXPECT_EQ(a_.in_effect.snapshot()->pricing.min_move, 7_eur);
  EXPECT_FALSE(a_.view().editable);
  EXPECT_EQ(a_.save([](Config& settings) { settings.pms.dry_run = true; }).error().kind,
            EditError::Kind::kNewer);
}

TEST_F(Exchange, OldSettingsThatDifferAreOfferedAndCanReplaceTheSharedOnes) {
  ASSERT_TRUE(b_.save([](Config& settings) { settings.hotels = {{.name = "Post"}}; }));
  test::write_file(a_.dir / "config.toml", "hotels = [{ name = 'Sonne' }]");
  a_.restart();
  // b_ goes first so that the platform already holds "Post". Had a_ found it empty, its old
  // settings would have become the shared ones without an offer.
  ASSERT_TRUE(exchange(b_) && exchange(a_));
  EXPECT_EQ(a_.in_effect.snapshot()->primary_hotel.name, "Post");
  EXPECT_TRUE(a_.view().legacy);

  ASSERT_TRUE(a_.service->take_over_legacy());
  ASSERT_TRUE(exchange(a_) && exchange(b_));
  EXPECT_EQ(b_.in_effect.snapshot()->primary_hotel.name, "Sonne");
  EXPECT_FALSE(a_.view().legacy);
}

/// Three computers that each edit a house and hand prices of their own, and one price in common.
class ThreeComputers : public Exchange, public testing::WithParamInterface<unsigned> {
 protected:
  // The generator's numbers are fixed by the standard, while the library's distributions may
  // differ between implementations; the modulo therefore gives the same picks for a seed
  // everywhere.
  std::size_t pick(std::size_t count) { return random_() % count; }

  /// No value ever comes back: after a lost answer, the merge could not tell that from no edit.
  void edit(std::size_t who) {
    Computer& computer = *computers_[who];
    const int value = ++edit_count_;
    // Finds this computer's first kept price: "1-kept" sorts after "1-3" and before "1-kept-a".
    // With none left it points to another entry or to the end, which the removal below checks.
    const auto old = prices_.lower_bound(fmt::format("{}-kept", who));
    switch (pick(5)) {
      // Not noted in prices_, because the winner depends on clocks and the order of exchanges.
      case 0: return computer.set_price("contested", value);
      case 1:
        rules_[who] = std::to_string(value);
        ASSERT_TRUE(
            computer.save([&](Config& it) { it.hotels.at(who).strategy.sql = rules_[who]; }));
        return;
      // Only kept prices are removed, and their ids are not set again. The ids of the default case
      // are overwritten but stay.
      case 2:
        if (old == prices_.end() || !old->first.starts_with(fmt::format("{}-kept", who))) return;
        computer.set_price(old->first, std::nullopt);
        prices_.erase(old);
        return;
      default:
        const std::string id = fmt::format("{}-{}", who, pick(4));
        computer.set_price(id, value);
        prices_[id] = value;
    }
  }

  void act(std::size_t who) {
    // A fault limited to address 0 leaves the second address to answer. The two empty lists let
    // two of eight picks run without a fault.
    constexpr std::array kFaults{R"([{"effect":"drop"}])",
                                 R"([{"effect":"answer"}])",
                                 R"([{"effect":"lose"}])",
                                 R"([{"effect":"lose","address":0}])",
                                 R"([{"effect":"truncate"}])",
                                 R"([{"effect":"drop","address":0}])",
                                 "[]",
                                 "[]"};
    Computer& computer = *computers_[who];
    // Of eight picks, two edit during a held answer, three run a pass that may meet a fault and
    // three only edit.
    switch (pick(8)) {
      case 0:
      case 1:
        return while_answer_is_held(computer, [&] {
          edit(who);
          // This may pick the same computer, whose own exchange then overtakes its held answer.
          exchange(*computers_[pick(3)]);
        });
      case 2:
      case 3:
      case 4:
        set_faults(kFaults[pick(kFaults.size())]);
        return runtime_.block_on(start_pass(computer).join());
      default: return edit(who);
    }
  }

  void exchange_all() {
    set_faults("[]");
    // After the first round the platform has each edit, but the first computer has not yet seen
    // what the others sent after it; the second round brings it.
    for (int round = 0; round < 2; ++round) {
      for (Computer* computer : computers_) ASSERT_TRUE(exchange(*computer));
    }
  }

  Computer c_{stand_in_.urls(), kPatient};
  std::array<Computer*, 3> computers_{&a_, &b_, &c_};
  std::mt19937 random_{GetParam()};
  int edit_count_ = 0;
  // The prices expected at the end, kept in step with each uncontested edit.
  std::map<std::string, std::int64_t> prices_;
  std::array<std::string, 3> rules_;
};

TEST_P(ThreeComputers, EndWithOneDocumentThatHoldsEveryUncontestedEdit) {
  // Each computer later edits the house at its own index, so all three must exist and be shared
  // before the random steps.
  ASSERT_TRUE(a_.save([](Config& settings) { settings.hotels.resize(3); }));
  for (const char* id : {"0-kept-a", "0-kept-b", "1-kept-a", "1-kept-b", "2-kept-a", "2-kept-b"}) {
    a_.set_price(id, 0);
    prices_[id] = 0;
  }
  exchange_all();

  for (int step = 0; step < 120; ++step) {
    const std::size_t who = pick(3);
    // Only the acting computer's clock moves, so the clocks drift apart and clashes are decided
    // between uneven times.
    computers_[who]->clock.advance(1s);
    act(who);
  }
  exchange_all();

  for (const Computer* computer : computers_) {
    EXPECT_EQ(computer->document(), a_.document());
    EXPECT_EQ(computer->view().state, SyncState::kSynced);
    auto prices = prices_of(*computer);
    prices.erase("contested");
    EXPECT_EQ(prices, prices_);
    for (std::size_t house = 0; house < rules_.size(); ++house) {
      EXPECT_EQ(computer->in_effect.snapshot()->hotels.at(house).strategy.sql, rules_[house]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Seed, ThreeComputers, testing::Values(1U, 2U, 3U));

}  // namespace
}  // namespace belvora::shared
