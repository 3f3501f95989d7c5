/*
 * Exercises resolve(), which picks the data folder at a start and takes over the one kept under
 * the former name, and discard_dir(), which frees a folder's name at once and deletes its contents
 * in time. The Takeover fixture points the environment into a temporary home with a former
 * database, so a case adds the files that make up its situation, calls start() and compares the
 * note and the disk. A Resolved also matters while it lives: as long as one uses the former
 * folder, another start leaves that folder in place.
 */
#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include "moved/data_dir.h"
#include "moved/discard.h"
#include "platform/autostart.h"
#include "support/paths.h"
#include "support/scoped_env.h"
#include "support/testing.h"
#include "util/scope_exit.h"
#include "util/text.h"

namespace belvora::moved {
namespace {

namespace fs = std::filesystem;
using test::must;
using test::read_file;
using test::write_file;
using testing::HasSubstr;
using testing::Optional;

// The order of the members matters: home comes first because the paths, variables and sealer are
// built from it, and as members are destroyed in reverse, the environment is restored before the
// folder goes. The constructor body runs after them, so former is already set there.
class Takeover : public testing::Test {
 protected:
  Takeover() { write_file(former / "quillory.db", "prices"); }

  Resolved start() { return must(resolve(sealer, std::chrono::milliseconds(0))); }

  // Seals with "then" as the current secret, as a run under the former name would have. The
  // fixture's sealer knows "then" beside its current "now", so it can read the value but has to
  // seal it again. The two leading blanks show whether indentation survives the rewrite.
  std::string former_password_line() {
    const secret::Sealer old(home / "key", {.current = "then"});
    return fmt::format("  password_sealed = \"{}\"", old.seal("geheim").value());
  }

  test::TempDir home;
  test::ScopedEnv no_override{"BV_DATA_DIR", std::nullopt};
  test::ScopedEnv data_home{"XDG_DATA_HOME", home / "data"};
  test::ScopedEnv config_home{"XDG_CONFIG_HOME", home / "config"};
  fs::path former = home / "config/Quillory/Quillory/data";
  fs::path root = home / "data/Belvora";
  secret::Sealer sealer{home / "key", {"now", "then"}};
};

TEST_F(Takeover, MovesRenamesResealsAndCarriesAutostartOver) {
  // This line is already sealed with the current secret, so it has to come through unchanged, and
  // the note counts one password instead of two.
  const std::string current = fmt::format("password_sealed = \"{}\"", sealer.seal("neu").value());
  write_file(former / "config.toml", former_password_line() + "\r\n" + current + "\r\n");
  write_file(former / "quillory.db-wal", "journal");
  write_file(former / "logs/quillory.2025-01-01.log", "old log");
  // An empty folder at the target does not stand in the way of the move.
  fs::create_directories(root);
  must(platform::write_autostart("Quillory", "/opt/quillory"));

  const Resolved resolved = start();
  EXPECT_EQ(resolved.note,
            fmt::format("the data folder moved from {} to {}; 1 password(s) sealed again",
                        former.string(), root.string()));
  EXPECT_EQ(resolved.dir.db, root / "belvora.db");
  EXPECT_EQ(read_file(root / "belvora.db"), "prices");
  EXPECT_EQ(read_file(root / "belvora.db-wal"), "journal");
  EXPECT_EQ(read_file(root / "logs/belvora.2025-01-01.log"), "old log");
  const std::string config = read_file(root / "config.toml");
  // Splitting at the quotes puts the first sealed value at index 1, between the first pair.
  EXPECT_EQ(sealer.unseal(util::split(config, '"').at(1)), "geheim");
  // Line ends turn from CRLF to LF, while the indentation and the second line keep their text.
  EXPECT_TRUE(config.starts_with("  password") && config.ends_with("\"\n" + current + "\n"));
  // The emptied parents go too, two levels above the data folder.
  EXPECT_FALSE(exists(home / "config/Quillory"));
  EXPECT_FALSE(platform::autostart_program("Quillory"));
  EXPECT_EQ(platform::autostart_program("Belvora"), must(platform::own_program()));
  EXPECT_FALSE(start().note);
}

TEST_F(Takeover, LeavesBothFoldersAloneWhenBothHoldData) {
  // Even an empty config.toml makes the target count as holding data, so neither folder may be
  // touched.
  write_file(root / "config.toml", "");
  const Resolved resolved = start();
  EXPECT_EQ(resolved.dir.db, root / "belvora.db");
  EXPECT_THAT(resolved.note, Optional(HasSubstr("both hold data")));
  EXPECT_EQ(read_file(former / "quillory.db"), "prices");
}

TEST_F(Takeover, AFallbackRunUsesTheFormerDatabaseAndNobodyMovesItMeanwhile) {
  // An unknown file blocks the move without counting as data, so the run falls back to the former
  // folder.
  write_file(root / "unrelated", "");
  {
    const Resolved running = start();
    EXPECT_THAT(running.note, Optional(HasSubstr("could not be moved yet")));
    EXPECT_EQ(running.dir.db, former / "quillory.db");
    // The obstacle is gone now, yet the second start still stays with the former folder because
    // `running` is alive. Once the block ends, the next start can move it.
    fs::remove_all(root);
    EXPECT_EQ(start().dir.db, former / "quillory.db");
  }
  EXPECT_EQ(start().dir.root, root);
  EXPECT_FALSE(platform::autostart_program("Belvora"));
}

TEST_F(Takeover, NeverReplacesADatabaseOrGivesItAnothersJournal) {
  // Renaming quillory.db would overwrite the database that already bears the new name, so it keeps
  // its old one. Its journal must keep its name as well: SQLite finds a journal by the database's
  // file name and would pair it with the wrong database.
  write_file(former / "belvora.db", "newer");
  write_file(former / "quillory.db-wal", "journal");
  EXPECT_EQ(read_file(start().dir.db), "newer");
  EXPECT_EQ(read_file(root / "quillory.db"), "prices");
  EXPECT_FALSE(exists(root / "belvora.db-wal"));
}

TEST_F(Takeover, ACopyToAnotherVolumeCountsOnlyWhenItIsWhole) {
  const fs::path volume = fs::path("/dev/shm") / home.path().filename();
  const util::ScopeExit tidy([&] { fs::remove_all(volume); });
  const test::ScopedEnv elsewhere("XDG_DATA_HOME", volume);
  std::error_code link_error;
  fs::create_directory(volume, link_error);
  // A hard link cannot cross file systems, so this error proves that the move will have to copy.
  // With any other outcome the case would test nothing and is skipped.
  fs::create_hard_link(former / "quillory.db", volume / "probe", link_error);
  if (link_error != std::errc::cross_device_link) GTEST_SKIP() << "no second volume here";

  // A FIFO makes the copy fail partway. The start then has to stay with the former folder and
  // leave nothing of the partial copy behind.
  ASSERT_EQ(mkfifo((former / "cannot-be-copied").c_str(), 0600), 0);
  EXPECT_EQ(start().dir.root, former);
  EXPECT_TRUE(fs::is_empty(volume));

  fs::remove(former / "cannot-be-copied");
  // The copy is assembled in "Belvora.moving". Leftovers there must be cleared first, or the stale
  // config.toml would end up in the finished folder.
  write_file(volume / "Belvora.moving/config.toml", "left by a crash");
  EXPECT_EQ(read_file(start().dir.db), "prices");
  EXPECT_FALSE(exists(volume / "Belvora/config.toml"));
  EXPECT_FALSE(exists(former));
}

TEST_F(Takeover, AFailedRewriteKeepsTheSettingsAndCountsNoPassword) {
  const std::string config = former_password_line();
  write_file(former / "config.toml", config);
  // A file size limit of zero makes writes fail while renames still work. SIGXFSZ has to be
  // ignored, or the first write would kill the process. The limit holds for the whole process and
  // cannot be raised again without privileges, so this runs in the child of EXPECT_EXIT and
  // answers through its exit code.
  const auto start_on_full_disk = [&] {
    const rlimit nothing{};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &nothing);
    std::_Exit(start().note->ends_with("; 0 password(s) sealed again") ? 0 : 1);
  };
  EXPECT_EXIT(start_on_full_disk(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(root / "config.toml"), config);
}

TEST_F(Takeover, AnOverridingFolderIsCreatedPrivateAndTakesNothingOver) {
  const test::ScopedEnv own("BV_DATA_DIR", home / "a/b/");
  EXPECT_TRUE(is_directory(start().dir.logs));
  EXPECT_EQ(fs::status(home / "a/b").permissions(), fs::perms::owner_all);
  EXPECT_TRUE(exists(former / "quillory.db"));

  // This overrides the variable a second time, now with a path that is a file, so no folder can be
  // created there.
  const test::ScopedEnv file("BV_DATA_DIR", former / "quillory.db");
  EXPECT_THAT(test::error_of(resolve(sealer)), testing::StartsWith("creating data directory "));
}

TEST(Discard, FreesTheNameAtOnceAndClearsOnlyItsOwnLeftovers) {
  const test::TempDir data;
  // "browser.old-1" is a leftover of "browser" and goes with it. "pms-browser.old-1" merely
  // contains that name and has to stay, which is why one entry remains.
  for (const char* file : {"browser/a/b", "browser.old-1/c", "pms-browser.old-1/d"}) {
    write_file(data / file, "");
  }
  discard_dir(data / "browser");
  EXPECT_FALSE(exists(data / "browser"));
  EXPECT_TRUE(test::eventually([&] { return platform::list_folder(data.path()).size() == 1; }));
  EXPECT_TRUE(exists(data / "pms-browser.old-1/d"));

  // The folder itself does not exist here, but its leftovers are cleared all the same.
  discard_dir(data / "pms-browser");
  EXPECT_TRUE(test::eventually([&] { return fs::is_empty(data.path()); }));
}

}  // namespace
}  // namespace belvora::moved
