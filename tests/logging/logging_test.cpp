/*
 * Covers the way of a log line from the filter through the daily file to the tail that is read
 * back, and the warning that or_empty writes for a failed read. The LogFiles tests share a fixture
 * with a temporary folder and a clock that moves only when told to, so day changes happen on
 * command. Lines are awaited by polling, and the guard from init stays alive while a test logs.
 */
#include "logging/files.h"
#include "logging/filter.h"
#include "logging/or_empty.h"
#include "platform/files.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/paths.h"
#include "support/scoped_env.h"
#include "support/testing.h"

namespace belvora::logging {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using enum Level;
using testing::ElementsAre;

TEST(Filter, TheMostSpecificDirectiveDecides) {
  // The longest matching target decides wherever it stands, and of two bare levels the last one
  // counts. A target without a level means trace, and one that names other targets only leaves the
  // rest off. Targets match by whole segments, so "belvora::site" does not cover
  // "belvora::sitemap". Malformed parts are ignored.
  const struct {
    const char* directives;
    const char* target;
    Level least;
  } cases[] = {
      {"", "belvora::store", kInfo},
      {"=,a=loud,,", "belvora::store", kInfo},
      {"a b=,DEBUG", "Belvora", kDebug},
      {"belvora::pms=trace", "belvora::store", kOff},
      {"belvora::pms", "belvora::pms::gastrix", kTrace},
      {"warn,belvora::site=trace", "belvora::sitemap", kWarn},
      {"belvora::pms=error,belvora=debug,off", "belvora::pms", kError},
      {"trace,belvora::pms=off", "belvora::pms", kOff},
      {"debug,warn", "Belvora", kWarn},
  };
  for (const auto& [directives, target, least] : cases) {
    for (const Level level : {kTrace, kDebug, kInfo, kWarn, kError}) {
      // kOff has to order above kError, or a target that is off would still pass errors.
      EXPECT_EQ(Filter(directives).passes(level, target), level >= least) << directives;
    }
  }
}

class LogFiles : public testing::Test {
 protected:
  [[nodiscard]] bool comes_to_hold(const char* name, std::string_view end) const {
    return test::eventually([&] { return test::read_file(logs / name).ends_with(end); });
  }

  // Unset, so that a filter in the environment of whoever runs the tests cannot change which lines
  // are written.
  test::ScopedEnv filter{"BV_LOG", std::nullopt};
  test::ManualClock clock{"2026-03-14T23:59:59Z"};
  test::TempDir logs;
};

TEST_F(LogFiles, LinesGoToTheFileOfTheirUtcDay) {
  // A folder takes the name of the third day's file, so that file cannot be created and the last
  // line has to go to the file of the day before.
  fs::create_directory(logs / "belvora.2026-03-16.log");
  const LogGuard guard = test::must(init(logs.path(), clock));
  EXPECT_FALSE(init(logs.path(), clock));

  int evaluated = 0;
  clock.advance(1234us);
  // The count must stay 0: a line that the filter drops may not evaluate its arguments.
  BV_LOG(kDebug, "Belvora", "filtered", {"count", ++evaluated});
  // Line breaks in values are escaped or turned into spaces, so one call cannot produce something
  // that looks like two records.
  BV_LOG(kInfo, "Belvora", "one", {"name", "Gmünd \"a\"\n"}, {"error", Error("no\nforgery")});
  clock.advance(1s);
  BV_LOG(kError, "belvora::store", "two");
  clock.advance(24h);
  BV_LOG(kWarn, "Belvora", "the new file cannot be made");

  EXPECT_EQ(evaluated, 0);
  // Waiting for the last line first means that the lines logged before it can be compared without
  // further polling.
  ASSERT_TRUE(comes_to_hold("belvora.2026-03-15.log", "cannot be made\n"));
  EXPECT_EQ(test::read_file(logs / "belvora.2026-03-14.log"),
            "2026-03-14T23:59:59.001234Z  INFO Belvora: one name=\"Gmünd \\\"a\\\"\\n\" "
            "error=no forgery\n");
  EXPECT_THAT(test::read_file(logs / "belvora.2026-03-15.log"),
              testing::StartsWith("2026-03-15T00:00:00.001234Z ERROR belvora::store: two\n"));
}

TEST_F(LogFiles, OnlyTheOldestLogsArePruned) {
  test::write_file(logs / "belvora-notes.txt", "");
  for (int i = 10; i < 70; ++i) test::write_file(logs / fmt::format("belvora.{}.log", i), "");
  const LogGuard guard = test::must(init(logs.path(), clock));
  // Of the sixty logs, 22 to 69 remain, which is 48; the note and the current day's file make it
  // 50.
  EXPECT_EQ(platform::list_folder(logs.path()).size(), 50U);
  EXPECT_FALSE(exists(logs / "belvora.21.log"));
  EXPECT_TRUE(exists(logs / "belvora.22.log") && exists(logs / "belvora-notes.txt"));
}

TEST_F(LogFiles, AFolderThatCannotBeMadeIsNamed) {
  test::write_file(logs / "file", "");
  EXPECT_THAT(test::error_of(init(logs / "file", clock)),
              testing::StartsWith("creating log directory " + (logs / "file").string()));
}

TEST_F(LogFiles, TheTailComesFromTheNewestPlainFile) {
  EXPECT_THAT(read_tail(logs / "missing", 5), ElementsAre());
  // The times are set by hand because files written in quick succession may carry any order. a and
  // b tie, so the later name wins; c has the last name but is a second older. The link's target
  // and the folder keep the present time and would win if they counted.
  const auto moment = fs::file_time_type::clock::now() - 1h;
  for (const auto& [name, age] :
       {std::pair("belvora.a", 0s), {"belvora.b", 0s}, {"belvora.c", 1s}}) {
    test::write_file(logs / name, fmt::format("{}\r\n\xff\npartial", name));
    fs::last_write_time(logs / name, moment - age);
  }
  test::write_file(logs / "old-belvora.log", "other");
  fs::create_symlink("old-belvora.log", logs / "belvora.link");
  fs::create_directory(logs / "belvora.folder");

  EXPECT_THAT(read_tail(logs.path(), 5), ElementsAre("belvora.b", "\uFFFD", "partial"));
  EXPECT_THAT(read_tail(logs.path(), 1), ElementsAre("partial"));
  EXPECT_THAT(read_tail(logs.path(), 0), ElementsAre());
}

TEST_F(LogFiles, TheTailOfALongFileDropsTheLineThatItCuts) {
  // The text is exactly 1 MiB: 6 bytes for "first\n" and the rest x. One byte more and the read
  // starts inside "first", so that line is dropped and only the x line remains.
  const std::string mebibyte = "first\n" + std::string(1024 * 1024 - 6, 'x');
  test::write_file(logs / "belvora.log", mebibyte);
  EXPECT_EQ(read_tail(logs.path(), 5).size(), 2U);
  test::write_file(logs / "belvora.log", mebibyte + "x");
  EXPECT_EQ(read_tail(logs.path(), 5).size(), 1U);
}

TEST(OrEmpty, AFailedReadIsEmptyAndWarnedOfUnderTheCallersTarget) {
  const test::LogCapture log;
  EXPECT_EQ(or_empty(Result<int>(7), "belvora::engine", "could not read"), 7);
  EXPECT_TRUE(log.text().empty());

  const Result<std::vector<int>> failed = fail("disk I/O error");
  EXPECT_TRUE(or_empty(failed, "belvora::status", "could not read the rows").empty());
  // The caller's own fields come before the error in the logged line.
  EXPECT_TRUE(or_empty(failed, "belvora::engine", "could not read the digest", {"property", "b:1"})
                  .empty());
  EXPECT_EQ(log.text(),
            "belvora::status: could not read the rows error=disk I/O error\n"
            "belvora::engine: could not read the digest property=\"b:1\" error=disk I/O error\n");
}

}  // namespace
}  // namespace belvora::logging
