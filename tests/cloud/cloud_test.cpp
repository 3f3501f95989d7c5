/*
 * Runs the settings and read calls against a platform in the test's sandbox, which has two
 * addresses. A test sets the faults first, then makes the call and checks its result, the number
 * of requests and the log. Together they fix when the second address is tried, what an error says,
 * and that the token stays out of the log.
 */
#include "cloud/reads.h"
#include "cloud/settings.h"
#include "runtime/runtime.h"
#include "support/log_capture.h"
#include "support/sandbox.h"
#include "support/testing.h"
#include "util/gzip.h"

namespace belvora::cloud {
namespace {

using namespace std::chrono_literals;
using Kind = PlatformError::Kind;

class Cloud : public testing::Test {
 protected:
  // A fault with an address hits that one alone; without one it hits both.
  void set_faults(std::string_view list) {
    stand_in_.switches({{"faults", test::must(json::parse(list))}});
  }
  std::size_t request_count() { return stand_in_.state()["requests"].size(); }
  auto fetch(std::optional<std::string> have = {}) {
    return runtime_.block_on(fetch_settings(platform_, std::move(have)));
  }

  test::LogCapture log_;
  test::Sandbox sandbox_{"platform"};
  const test::StandIn& stand_in_ = sandbox_["platform"];
  Platform platform_{stand_in_.urls(), "s3cret"};
  signals::StopCounter stop_;
  runtime::Runtime runtime_;
};

TEST_F(Cloud, SavesOnlyOnTopOfTheCurrentSave) {
  // Names no earlier save as its base, so it is accepted just while there is none. Sent again, it
  // is refused, and the answer carries the current document.
  const SaveSettings save{.doc = {{"whole", 2}, {"real", 2.0}}, .edited_at = "T", .by = "Desk"};
  EXPECT_FALSE(fetch().value().value().current);

  const auto saved = std::get<Saved>(runtime_.block_on(save_settings(platform_, save)).value());
  // No value means that the caller already has the current save.
  EXPECT_FALSE(fetch(saved.id).value());
  EXPECT_FALSE(fetch("a/b c").value().value().known);

  const auto refused = runtime_.block_on(save_settings(platform_, save)).value();
  EXPECT_TRUE(json::same(std::get<SettingsAnswer>(refused).current.value().doc, save.doc));
}

TEST_F(Cloud, TriesTheSecondAddressWhenTheFirstIsOfNoUse) {
  // Each fault spoils the first address alone, so a success must come from the second.
  for (const char* effect : {"drop", "answer", "pad", "endless", "truncate"}) {
    set_faults(fmt::format(R"([{{"effect":"{}","address":0}}])", effect));
    EXPECT_TRUE(fetch()) << effect;
  }
  EXPECT_TRUE(log_.contains("more than 4194304 bytes"));

  set_faults(R"([{"effect":"hang","address":0}])");
  const Platform impatient(stand_in_.urls(), "s3cret", {.settings = 1s});
  EXPECT_TRUE(test::eventually(
      [&] { return runtime_.block_on(fetch_settings(impatient, {})).has_value(); }));
}

TEST_F(Cloud, TellsFailuresApart) {
  // Silence or a 503 leads on to the second address, while a 401, a 404 or a malformed 200 is
  // final after one request. An error received outweighs later silence, and its text is cut at 300
  // characters.
  const std::tuple<std::string, Kind, std::string, std::size_t> cases[] = {
      {R"([{"effect":"drop"}])", Kind::kUnanswered, "the platform did not answer", 2},
      {R"([{"effect":"answer","address":0,"body":"Bearer s3cret"},{"effect":"drop"}])",
       Kind::kFailed, "503: Bearer …", 2},
      {R"([{"effect":"answer","status":401}])", Kind::kUnauthorised,
       "the platform refused the token", 1},
      {R"([{"effect":"answer","status":404,"body":")" + std::string(301, 'x') + R"("}])",
       Kind::kFailed, "404: " + std::string(300, 'x'), 1},
      {R"([{"effect":"answer","status":200,"body":"{}"}])", Kind::kFailed,
       "missing field `known` at line 1 column 2", 1},
  };
  for (const auto& [faults, kind, text, requests] : cases) {
    // Also clears the recorded requests, so the count starts at zero for each case.
    stand_in_.reset();
    set_faults(faults);
    const auto outcome = fetch();
    ASSERT_FALSE(outcome) << faults;
    EXPECT_EQ(outcome.error().kind, kind);
    EXPECT_EQ(outcome.error().text, text);
    EXPECT_EQ(request_count(), requests);
  }
  EXPECT_FALSE(log_.contains("s3cret"));
}

TEST_F(Cloud, HandsAReadToTheOtherComputers) {
  // The "&" and the blank must survive being sent in an address.
  const ReadRef ref{"2026-05-01"_date, 2, "a=1&b c", "2026-03-02T09:00:00Z"};
  const model::ReadResult read{
      .id = 7, .observations = {{.hotel_name = "Sonne", .price_total = 99_eur}}, .complete = true};
  EXPECT_TRUE(runtime_.block_on(put_read(platform_, ref, read)).value());

  // An older read of the same search is turned down, and the download below still gives the newer
  // one.
  ReadRef earlier = ref;
  earlier.read_at = "2026-03-01T09:00:00Z";
  EXPECT_FALSE(runtime_.block_on(put_read(platform_, earlier, {})).value());

  const auto list = [&](std::optional<std::string> since) {
    return runtime_.block_on(fetch_reads(platform_, since, stop_.mark())).value().value();
  };
  const Answer listed = list({});
  EXPECT_EQ(listed.reads, std::vector{ref});
  EXPECT_TRUE(list(listed.next).reads.empty());
  EXPECT_EQ(runtime_.block_on(download_read(platform_, ref)).value(), read);

  set_faults(R"([{"effect":"flip"}])");
  EXPECT_THAT(runtime_.block_on(download_read(platform_, ref)).error().text,
              testing::StartsWith("an answer that does not read: "));
}

TEST_F(Cloud, AStopBreaksOffAListingUnderWay) {
  set_faults(R"([{"effect":"hang"}])");
  // Taken before the stop is asked for, so that the stop counts as new for this call.
  const signals::StopMark mark = stop_.mark();
  runtime_.spawn_blocking("user", [&] {
    // Stops only once the request has arrived. The count below then shows that the second address
    // was not tried.
    EXPECT_TRUE(test::eventually([&] { return request_count() == 1; }));
    stop_.ask();
  });
  EXPECT_FALSE(runtime_.block_on(fetch_reads(platform_, {}, mark)));
  EXPECT_EQ(request_count(), 1U);
}

TEST(KeptRead, IsNotUnpackedWithoutLimit) {
  // Blanks pack into very little, so the limit has to apply to the unpacked size.
  EXPECT_THAT(test::error_of(decode_read(util::gzip(std::string(33 * kMebibyte, ' ')))),
              testing::HasSubstr("more than"));
}

}  // namespace
}  // namespace belvora::cloud
