#include "platform/code_signature.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/release/publisher.h"
#include "support/sandbox.h"
#include "support/testing.h"
#include "update/program_file.h"
#include "update/updater.h"

namespace belvora::update {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using enum UpdatePhase;
using test::error_of;
using test::eventually;
using test::must;
using testing::HasSubstr;

constexpr std::string_view kOldProgram = "#!/bin/sh\n";
// Writes its arguments to a file, which shows that it was started and with what.
constexpr std::string_view kNewProgram = "#!/bin/sh\necho \"$@\" > started\nexit\n";

TEST(Release, VersionsCompareNumberByNumber) {
  // As text, "1.40.10" would sort before "1.40.9".
  EXPECT_TRUE(is_newer("1.40.10", "1.40.9"));
  EXPECT_TRUE(is_newer(" v1.41.0-beta", "1.40.2"));
  // An added zero makes no newer version, and 9 is less than 40 whatever follows it.
  for (const auto* version : {"1.40.2.0", "1.40", "1.9.99", ""}) {
    EXPECT_FALSE(is_newer(version, "1.40.2")) << version;
  }
}

TEST(Release, OnlyWhatThePublisherSignedPasses) {
  const test::TempDir folder;
  test::write_file(folder / "program", kNewProgram);
  const test::ReleaseMaker maker;
  const Publisher& ours = maker.publisher();
  const auto [envelope, file] = maker.sign(folder / "program", "2.0");
  EXPECT_THAT(must(verify_envelope(envelope + "\n", ours)), HasSubstr(R"("version":"2.0")"));
  // A trailing newline is accepted, but the envelope is otherwise taken strictly: extra padding
  // spoils it.
  EXPECT_FALSE(verify_envelope(envelope + "==", ours));

  Publisher other = ours;
  // The context is part of what is signed, so the right key with another purpose fails too.
  other.context = "another purpose\n";
  EXPECT_EQ(error_of(verify_envelope(envelope, other)), "the signature does not match");
  // Another maker has another key under the same key id, so the signature itself is what fails.
  // Only the changed id below makes the key unknown.
  other = test::ReleaseMaker().publisher();
  EXPECT_EQ(error_of(verify_envelope(envelope, other)), "the signature does not match");
  other.key_id = "k02";
  EXPECT_EQ(error_of(verify_envelope(envelope, other)),
            "signed by a key this program does not know");

  std::string bytes = test::read_file(file);
  EXPECT_EQ(must(platform::verified_signer(bytes, ours.public_key)), ours.signer);
  EXPECT_FALSE(platform::verified_signer(bytes, other.public_key));
  EXPECT_FALSE(platform::verified_signer(std::string(4096, 'x'), ours.public_key));
  // This is the first byte after the program's own content, so the change hits what signing added
  // and leaves the program as it was.
  bytes[kNewProgram.size()] = 'B';
  EXPECT_FALSE(platform::verified_signer(bytes, ours.public_key)) << "the name is signed too";
}

// Gives each test an installed program of version 1.40.2, a site to publish on and an updater
// whose check loop already runs. The order of the members matters: the updater refers to the
// runtime, the signals, the clock and the two flags, so they stand before it.
class Update : public testing::Test {
 protected:
  Update() {
    test::write_file(program, kOldProgram);
    fs::permissions(program, fs::perms::owner_all);
  }
  // `updater` and `checker` are destroyed before `runtime`, so the tasks that use them have to end
  // here.
  ~Update() override { runtime.shutdown(); }

  void publish(const std::string& version, std::string_view bytes = kNewProgram,
               const std::string& signer = "Test Maker") {
    test::write_file(folder / "unsigned", bytes);
    const auto [envelope, file] = maker.sign(folder / "unsigned", version, signer);
    site.seed({{"release", {{"manifest", envelope}, {"file", file.string()}}}});
  }
  // Makes this rule the list of faults; an empty array lifts it again.
  void fault(const json::Value& rule) { site.switches({{"faults", json::Value::array({rule})}}); }

  /// Asks for a check and waits for its end.
  void check() {
    // Gives this check a time of its own. Without the step, `await_check` could take the end of
    // the previous check for this one.
    clock.advance(1s);
    updater.request_check();
    await_check();
  }
  void await_check() {
    ASSERT_TRUE(eventually([&] {
      const Status status = updater.status_view();
      // A check that succeeds sets the first time, one that fails the second, so either marks its
      // end. The clock stands still meanwhile.
      return status.checked_ms == clock.now_unix_ms() ||
             status.failing_since_ms == clock.now_unix_ms();
    }));
  }
  bool reaches(UpdatePhase phase) {
    return eventually([&] { return updater.status_view().phase == phase; });
  }
  // Waits for exactly that many requests; `cmp_equal` compares the signed count with the unsigned
  // one by value.
  bool was_asked(std::string_view path, std::size_t times) {
    return eventually([&] {
      return std::cmp_equal(times, std::ranges::count(site.state()["requests"], path, [](auto& r) {
                              return r["path"].template get<std::string>();
                            }));
    });
  }

  test::LogCapture log;
  test::TempDir folder;
  const fs::path program = folder / "belvora";
  test::ReleaseMaker maker;
  test::Sandbox sandbox{{"platform"}};
  const test::StandIn& site = sandbox["platform"];
  test::ManualClock clock;
  signals::Signals signals;
  // Atomic because the updater's callbacks may set these on a thread of the runtime while the test
  // reads them.
  std::atomic<int> shown = 0;
  std::atomic<bool> has_quit = false;
  runtime::Runtime runtime;
  Updater updater{
      {runtime, signals, clock, site.urls(), [this] { ++shown; }, [this] { has_quit = true; }},
      {.program = program, .installable = true, .build = {"1.40.2", maker.publisher()}},
      {.first_check = 1h, .between_looks = 5ms, .between_downloads = 0s}};
  runtime::TaskHandle checker = runtime.spawn("checker", updater.check_loop());
};

TEST_F(Update, OffersOnlyANewerReleaseAndAnnouncesItOnce) {
  check();
  // Nothing is published yet, so the site answers 404, and the error names the second address.
  EXPECT_EQ(updater.status_view().error, site.urls()[1] + " answered 404");
  // The time of the next check, 30 seconds on, may be set after the failure shows, hence the wait.
  EXPECT_TRUE(eventually(
      [&] { return updater.status_view().next_check_ms == clock.now_unix_ms() + 30'000; }));

  publish("1.39.0");
  check();
  EXPECT_EQ(updater.status_view().error, std::nullopt);
  EXPECT_EQ(error_of(updater.install_requested()), "Es gibt gerade nichts zu installieren.");

  publish("1.41.0");
  // The first address now fails, so the release has to come from another one. Two checks find it,
  // but it is announced once.
  fault({{"effect", "answer"}, {"address", 0}});
  check();
  check();
  EXPECT_EQ(updater.status_view().phase, kAvailable);
  EXPECT_THAT(updater.status_view().notes, testing::ElementsAre("Neu: alles"));
  EXPECT_EQ(shown, 1);
}

TEST_F(Update, WaitsForATransferThatBeganDuringTheDownloadThenHandsOver) {
  publish("1.41.0");
  check();
  test::write_file(folder / "precious", "keep");
  // A link waits where the download will be written. The install must fail rather than write
  // through it into the other file.
  fs::create_symlink(folder / "precious", download_path(program));
  must(updater.install_requested());
  ASSERT_TRUE(reaches(kFailed));
  EXPECT_EQ(test::read_file(folder / "precious"), "keep");

  fault({{"effect", "hold"}, {"path", "/releases"}});
  must(updater.install_requested());
  // The download must have begun before the transfer flag is taken; otherwise this would test a
  // transfer that was there from the start.
  ASSERT_TRUE(was_asked("/releases/belvora-1.41.0", 1));
  auto transfer = signals.transfer_busy.try_take();
  site.switches({{"faults", json::Value::array()}});
  ASSERT_TRUE(reaches(kWaiting));
  EXPECT_EQ(updater.status_view().message,
            "Wartet, bis die laufende Übertragung an das Hotelprogramm fertig ist …");
  // While it waits, the download is readable and writable for its owner but not yet executable,
  // and the old program is still in place.
  EXPECT_EQ(fs::status(download_path(program)).permissions(), fs::perms(0600));
  EXPECT_EQ(test::read_file(program), kOldProgram);

  transfer.reset();
  const auto handed_over = fmt::format("--after-update {} 1.40.2\n", platform::own_process_id());
  // The quit callback and the new program's file come about independently, so both are awaited.
  // The arguments name this process and the version it replaces.
  EXPECT_TRUE(
      eventually([&] { return has_quit && test::read_file(folder / "started") == handed_over; }));
  EXPECT_EQ(test::read_file(old_path(program)), kOldProgram);
  // The updater keeps the flag after the handover, so no transfer can begin while the program is
  // quitting.
  EXPECT_FALSE(signals.transfer_busy.try_take());
}

TEST_F(Update, ACheckThatEndsDuringAnInstallLeavesItAlone) {
  publish("1.41.0");
  check();
  // A running collection holds the install in its waiting phase, long enough for the check to end
  // meanwhile.
  const auto collection = signals.collection_running.try_take();
  fault({{"effect", "hold"}, {"path", "/api/release"}});
  // Not `check()`, which would wait for the end of a check that the site is holding back.
  clock.advance(1s);
  updater.request_check();
  // The first request was the check above, the second is the one on hold.
  ASSERT_TRUE(was_asked("/api/release", 2));
  must(updater.install_requested());
  site.switches({{"faults", json::Value::array()}});
  await_check();
  EXPECT_EQ(updater.status_view().phase, kWaiting);
  EXPECT_FALSE(updater.install_requested());
}

TEST_F(Update, EveryFailureLeavesTheOldProgramInPlace) {
  // The first four cases spoil the transfer. The last two use a delay of 1 ms, which does no harm,
  // so the failure comes from the foreign signer or from bytes that are signed but cannot be
  // started.
  const struct {
    std::string effect;
    std::string_view bytes;
    std::string signer, message;
  } cases[] = {{"flip", kNewProgram, "Test Maker", "nicht die angekündigte Version"},
               {"truncate", kNewProgram, "Test Maker", "ist abgebrochen"},
               {"endless", kNewProgram, "Test Maker", "the download is larger than"},
               {"answer", kNewProgram, "Test Maker", "mit 503 beantwortet. Bitte später"},
               {"delay", kNewProgram, "Somebody Else", "nicht die angekündigte Version"},
               {"delay", "no program", "Test Maker", "Die neue Version ließ sich nicht starten: "}};
  for (const auto& [effect, bytes, signer, message] : cases) {
    publish("1.41.0", bytes, signer);
    // The rule names the download path, so the check itself still succeeds and offers the release.
    fault({{"effect", effect}, {"path", "/releases"}, {"ms", 1}});
    check();
    must(updater.install_requested());
    ASSERT_TRUE(reaches(kFailed)) << message;
    EXPECT_THAT(updater.status_view().message.value(), HasSubstr(message));
    EXPECT_EQ(test::read_file(program), kOldProgram);
    EXPECT_FALSE(fs::exists(download_path(program)));
    // A flag left set would also disturb the next case, which uses the same updater.
    EXPECT_FALSE(signals.update_under_way || signals.transfer_busy.is_set() || has_quit);
  }
}

}  // namespace
}  // namespace belvora::update
