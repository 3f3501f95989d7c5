/*
 * Starts the real program in throwaway homes and follows it from launch to exit code. Most tests
 * prepare the home first, with a broken database, leftovers of an update or a tight limit on open
 * files, then start a Program and judge it by its answers, its log, its error output and the files
 * it leaves. The last two call the command-line reader and the crash logging directly. Message
 * texts and exit codes are fixed here: 2 for the data folder, 3 for the database, 4 for background
 * services and 5 for the interface.
 */
#include <csignal>
#include <map>
#include <set>

#include "main/after_update.h"
#include "main/process_log.h"
#include "store/damage.h"
#include "support/program/program.h"
#include "support/testing.h"
#include "support/town/seeded_town.h"
#include "update/program_file.h"

namespace belvora::main {
namespace {

namespace fs = std::filesystem;
using test::Home;
using test::Program;
using testing::HasSubstr;
using testing::Not;

TEST(Startup, ServesWithoutADesktopAndQuitsWithAnEmptyWriteAheadLog) {
  const Home home;
  Program program(home);
  EXPECT_EQ(program.get("/api/status").status, 200);
  // With another connection open, merely closing the database would leave the log as it is.
  auto reader = test::must(store::open_reader(home.data_dir() / "belvora.db"));
  // SQLite touches the file only at the first query, so the check is what makes this a connection
  // that really holds the log open.
  test::must(store::check_integrity(reader));
  const fs::path wal = home.data_dir() / "belvora.db-wal";
  ASSERT_GT(fs::file_size(wal), 0U);

  program.post("/api/window", R"({"action":"quit"})");
  EXPECT_EQ(program.wait(), 0);
  EXPECT_EQ(fs::file_size(wal), 0U);

  const std::string log = home.log();
  std::size_t at = 0;
  for (const char* line :
       {"Belvora: Belvora starting", "first_run=true", "start: database open ms=",
        "start: configuration read", "start: status computed", "start: interface server listening",
        "running without windows", "start: window built", "the tray icon could not be created",
        "start: window shown", "quit requested", "shutting down"}) {
    // Each search begins where the last one hit, so the lines must appear in this order. The
    // position is not moved past the hit, which lets two entries match on the same line.
    at = log.find(line, at);
    ASSERT_NE(at, log.npos) << line;
  }
  EXPECT_THAT(log, Not(HasSubstr("did not end in time")));
}

TEST(Startup, PricesTheStoredMarketAgain) {
  const Home home;
  const util::SystemClock clock;
  // VACUUM INTO writes a complete copy but refuses a target that already has content, so it runs
  // before the program's first start creates a database there.
  test::SeededTown(clock, {}).execute(
      fmt::format("VACUUM INTO '{}'", (home.data_dir() / "belvora.db").string()));
  Program program(home);
  EXPECT_TRUE(home.logs("start: re-priced on the current rules snapshot=1"));
  EXPECT_EQ(program.quit(), 0);
}

TEST(Startup, EndsWithCode2WithoutADataFolder) {
  Home home;
  test::write_file(home.path() / "file", "");
  // A folder below a plain file cannot be created, whatever the rights of the user.
  home.environment["BV_DATA_DIR"] = home.path() / "file/data";
  Program program(home);
  EXPECT_EQ(program.wait(), 2);
  EXPECT_TRUE(test::eventually([&] {
    return program.errors().contains("Belvora konnte seinen Datenordner nicht anlegen.\n\n");
  }));
}

TEST(Startup, EndsWithCode3AndLeavesADatabaseThatItCannotOpen) {
  const Home home;
  fs::create_directory(home.data_dir() / "belvora.db");
  EXPECT_EQ(Program(home).wait(), 3);
  EXPECT_THAT(home.log(), HasSubstr("Belvora konnte seine Datenbank nicht öffnen."));
  // A folder in the database's place stays where it is, unlike the damaged file further down,
  // which is moved aside.
  EXPECT_TRUE(is_directory(home.data_dir() / "belvora.db"));
}

TEST(Startup, ShortOfFileHandlesItEndsWithTheCodeOfWhatCouldNotStart) {
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // They test whether memory can be read through a pipe, and so report bugs where there are none.
  GTEST_SKIP() << "the sanitizers need file handles of their own";
#endif
  const std::map<int, std::string> boxes = {
      {3, "Belvora konnte seine Datenbank nicht öffnen.\n\n"},
      {4, "Belvora konnte seine Hintergrunddienste nicht starten.\n\n"},
      {5,
       "Belvora konnte seine Oberfläche nicht starten.\n\n"
       "binding the local API socket on 127.0.0.1:0"},
  };
  // The fewer files a start may hold open, the sooner it must give up, and always in good order.
  std::set<int> codes;
  for (int files = 8;; ++files) {
    ASSERT_LT(files, 256) << "the program never came up";
    // A new home for each round, so that what a failed start leaves behind cannot change the next
    // one.
    Home home;
    home.program = "prlimit";
    // prlimit takes the place of the program, sets the limit and then runs the real one under it.
    Program program(home, {fmt::format("--nofile={}", files), test::build_dir() / "belvora"});
    if (program.comes_up()) {
      EXPECT_EQ(program.quit(), 0);
      break;
    }
    const int code = program.wait();
    // GLib ends the process itself when it cannot make the main loop's wake-up pipe.
    if (code == 128 + SIGTRAP) continue;
    // Stops the test at an unlisted code, which also keeps boxes.at below from throwing.
    ASSERT_TRUE(boxes.contains(code)) << files << " files: exit code " << code;
    EXPECT_TRUE(test::eventually([&] { return program.errors().contains(boxes.at(code)); }))
        << files << " files";
    EXPECT_THAT(home.log(), Not(HasSubstr("PANIC"))) << files << " files";
    codes.insert(code);
  }
  // Code 3 is accepted in the loop but not demanded; 4 and 5 must both turn up on the way to a
  // limit that suffices.
  EXPECT_THAT(codes, testing::IsSupersetOf({4, 5}));
}

TEST(Startup, MovesADamagedDatabaseAside) {
  const Home home;
  const std::string rubbish(8192, 'x');
  // 8192 bytes of x carry no SQLite header. The copy put aside is compared with all of them, so it
  // has to be the unchanged original.
  test::write_file(home.data_dir() / "belvora.db", rubbish);
  Program program(home);
  EXPECT_EQ(program.get("/api/status").status, 200);
  EXPECT_EQ(program.quit(), 0);

  std::vector<std::string> kept;
  for (const auto& file : fs::directory_iterator(home.data_dir())) {
    if (file.path().string().contains("db.corrupt-")) kept.push_back(test::read_file(file));
  }
  EXPECT_THAT(kept, testing::Contains(rubbish));
}

TEST(Startup, ASecondLaunchHandsOverAndLeavesTheFirstOnesDownloadAlone) {
  Home home;
  home.install();
  const fs::path download = update::download_path(home.program);
  test::write_file(download, "left by the last update");
  test::write_file(update::old_path(home.program), "left by the last update");
  Program first(home);
  first.port();
  EXPECT_FALSE(exists(download));
  EXPECT_FALSE(exists(update::old_path(home.program)));

  // Written only once the first program is up, since a start removes what it finds there. The
  // second launch must hand over before it gets to that clean-up.
  test::write_file(download, "under way");
  // The same folder spelled differently: the running instance must be recognised by the place, not
  // by the text of the path.
  home.environment["BV_DATA_DIR"] = home.data_dir() / "../Belvora/";
  EXPECT_EQ(Program(home).wait(), 0);
  EXPECT_TRUE(home.logs("another instance is already running"));
  EXPECT_TRUE(test::eventually([&] { return first.get("/api/update").json()["opened"] == 1; }));
  EXPECT_TRUE(exists(download));

  // Another data folder means another instance, which runs beside the first.
  const Home neighbour;
  EXPECT_EQ(Program(neighbour).get("/api/status").status, 200);
  EXPECT_EQ(first.quit(), 0);
}

TEST(Startup, TheSuccessorOfAnUpdateWaitsForItsTurn) {
  const Home home;
  Program predecessor(home);
  predecessor.port();
  Program successor(home, {"--after-update", std::to_string(predecessor.id()), "1.39.0"});
  // The predecessor is asked to quit only after the successor reports that it waits, so the two
  // are sure to overlap.
  ASSERT_TRUE(home.logs("waiting for the last version to close"));
  EXPECT_EQ(predecessor.quit(), 0);
  EXPECT_EQ(successor.get("/api/update").json()["updated_from"], "1.39.0");
  EXPECT_EQ(successor.quit(), 0);
}

TEST(Startup, TheTokenReachesTheDefaultBrowserOnlyInAPrivateFile) {
  Home home;
  // Makes the opener fail, because the failure is what logs the address; the logged address must
  // come without the token.
  home.environment["OPEN_STATUS"] = "3";
  Program program(home);
  const auto page = fmt::format("http://127.0.0.1:{}/dashboard.html", program.port());
  ASSERT_TRUE(home.logs(fmt::format("could not open target in the shell target=\"{}\"", page)));

  const fs::path file = home.data_dir() / "open-dashboard.html";
  EXPECT_EQ(home.opened(), file.string() + "\n");
  // The file is inspected while the program runs, as quitting deletes it.
  EXPECT_EQ(status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_THAT(test::read_file(file), HasSubstr("url=" + page + "?t=token%2Bof%2Fthe%3Dtests\""));

  EXPECT_EQ(program.quit(), 0);
  EXPECT_FALSE(exists(file));
  // Looks for the token both as it is and with its plus sign percent-encoded.
  EXPECT_THAT(home.log(), Not(testing::ContainsRegex("token(\\+|%2B)of")));
}

TEST(Startup, ReadsTheUpdateHandOverFromTheCommandLine) {
  // The process id must fit 32 unsigned bits: 4294967296 is one too many, and -7 is refused while
  // +7 counts as 7. The version is optional, and a following word that starts with dashes is not
  // taken for it.
  const std::vector<std::pair<std::vector<std::string>, std::optional<AfterUpdate>>> cases = {
      {{"belvora"}, std::nullopt},
      {{"belvora", "--after-update"}, std::nullopt},
      {{"belvora", "--after-update", "-7", "1.2"}, std::nullopt},
      {{"belvora", "--after-update", "4294967296"}, std::nullopt},
      {{"belvora", "-x", "--after-update", "+7"}, AfterUpdate{7, {}}},
      {{"belvora", "--after-update", "7", "--other"}, AfterUpdate{7, {}}},
      {{"belvora", "--after-update", "7", "1.2"}, AfterUpdate{7, "1.2"}},
  };
  for (const auto& [words, expected] : cases) {
    EXPECT_EQ(after_update_request(words), expected) << testing::PrintToString(words);
  }
}

TEST(StartupDeathTest, AnUncaughtExceptionReachesTheLog) {
  const Home home;
  const auto crash = [&] {
    start_logging(home.data_dir() / "logs");
    install_panic_hook();
    // An exception that leaves a thread's function ends the process through std::terminate, so
    // join never returns. EXPECT_DEATH runs this in a child process, and the log in the shared
    // home is how the parent sees the result.
    std::jthread([] { throw std::logic_error("a bug"); }).join();
  };
  EXPECT_DEATH(crash(), "a bug");
  EXPECT_THAT(home.log(), testing::ContainsRegex("PANIC panic=.*a bug.* backtrace=.*main_test"));
}

}  // namespace
}  // namespace belvora::main
