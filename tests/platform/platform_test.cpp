/*
 * Tests processes, jobs, program lookup, autostart entries and the machine identity against the
 * real system. Most process tests start a shell through shell() or with_grandchild(), learn ids
 * and output through numbered channels, and poll with ends(), because a killed process takes a
 * moment to disappear. The others work in temporary folders with the environment redirected.
 */
#include <csignal>
#include <thread>

#include "platform/autostart.h"
#include "platform/process.h"
#include "platform/system.h"
#include "support/channels.h"
#include "support/paths.h"
#include "support/scoped_env.h"
#include "support/testing.h"
#include "util/numbers.h"
#include "util/text.h"

namespace belvora::platform {
namespace {

using test::eventually;
using test::must;

Command shell(std::string script, std::vector<int> channels = {}) {
  return {.program = "/bin/sh", .arguments = {"-c", std::move(script)}, .channels = channels};
}

// The shell prints the id of its background process and then waits, so it stays alive as the
// parent and there is a tree of two to end. grandchild_of() reads that id from channel 1.
Command with_grandchild() {
  return shell("sleep 600 & echo $!; wait", {1});
}

ProcessId grandchild_of(Child& child) {
  Channel output = child.take_channel(1);
  return util::parse_number<ProcessId>(util::trim(test::read_until(output, "\n"))).value();
}

bool ends(ProcessId id) {
  return eventually([&] { return !is_running(id); });
}

TEST(Child, TalksOverExtraDescriptorsAndReportsItsExit) {
  // The descriptors are listed as 4, 3 to show that they are matched by number and not by
  // position. The argument added below becomes $0 of the script and has to arrive without being
  // interpreted by a shell.
  Command command = shell(R"(read -r line <&3; echo "$line|$0|$PWD" >&4; exit 21)", {4, 3});
  command.arguments.emplace_back("a b;$c");
  command.working_folder = "/usr";
  Child child = must(Child::start(command));
  Channel to = child.take_channel(3);
  Channel from = child.take_channel(4);
  // The child is still waiting for its line, so it cannot have exited yet.
  EXPECT_FALSE(child.exit_status());

  must(to.write("hello\n"));
  // The mark does not occur in the output, so this reads until the child closes its end.
  EXPECT_EQ(test::read_until(from, "never"), "hello|a b;$c|/usr\n");
  EXPECT_EQ(child.wait().text(), "exit code 21");
  // Writing to a pipe without a reader raises SIGPIPE, which by default would end the test
  // program; it has to come back as an error instead.
  EXPECT_FALSE(to.write("a failure, not SIGPIPE"));
  EXPECT_EQ(test::error_of(Child::start({.program = "/no/such"})), "No such file or directory");
}

TEST(Child, AStopEndsAWaitingRead) {
  // exec replaces the shell, so the kill reaches the sleeping process itself and leaves no orphan.
  Child child = must(Child::start(shell("exec sleep 600", {1})));
  Channel output = child.take_channel(1);
  // The temporary thread is destroyed at the end of the statement, which requests the stop and
  // joins. If the read ignored the stop, the test would hang here.
  std::jthread([&](const std::stop_token& stop) { EXPECT_EQ(must(output.read(stop)), ""); });
  child.kill();
  EXPECT_EQ(child.wait().text(), "signal 9");
}

TEST(Job, OutlivesTheStartingThreadAndEndsItsTreeWhenDropped) {
  std::optional<Job> job;
  std::optional<Child> child;
  // A parent-death signal on Linux fires when the starting thread ends, not the process, so the
  // job and its child are created in a thread that is gone before the check.
  std::jthread([&] {
    job = must(Job::create());
    child = must(job->start(with_grandchild()));
  }).join();
  const ProcessId grandchild = grandchild_of(*child);
  EXPECT_TRUE(is_running(child->id()) && is_running(grandchild));

  job.reset();
  EXPECT_TRUE(ends(child->id()) && ends(grandchild));
}

TEST(Job, EndsStartedAndAdoptedProcessesWhenTheProgramIsKilled) {
  const test::TempDir folder;
  const Child stranger = must(Child::start(shell("exec sleep 600")));
  const Child bystander = must(Child::start(shell("exec sleep 600")));
  // SIGKILL runs no destructors, so the clean-up cannot depend on ~Job. This runs in the forked
  // child of EXPECT_EXIT, and the id is passed on through a file because the two share no memory.
  const auto be_killed = [&] {
    Job job = must(Job::create());
    must(job.adopt(stranger.id()));
    Child child = must(job.start(with_grandchild()));
    test::write_file(folder / "id", std::to_string(grandchild_of(child)));
    raise(SIGKILL);
  };
  EXPECT_EXIT(be_killed(), testing::KilledBySignal(SIGKILL), "");

  EXPECT_TRUE(ends(util::parse_number<ProcessId>(test::read_file(folder / "id")).value()));
  EXPECT_TRUE(ends(stranger.id()));
  // The bystander was started like the stranger but never adopted, so it has to survive.
  EXPECT_TRUE(is_running(bystander.id()));
}

TEST(Processes, AreListedAndKilledAsATreeButNeverByAWildNumber) {
  Child child = must(Child::start(with_grandchild()));
  const ProcessId grandchild = grandchild_of(child);
  // The id is printed before the new process has become "sleep", so its name and command line may
  // take a moment to appear.
  EXPECT_TRUE(eventually([&] {
    return std::ranges::any_of(must(list_processes()), [&](const ProcessInfo& process) {
      return process.id == grandchild && process.parent == child.id() && process.name == "sleep" &&
             process.command_line == "sleep 600";
    });
  }));
  // For kill(), 0 means the caller's own process group, and 4294967295 turns into -1, every
  // process it may signal. The own id would end the test itself.
  for (const ProcessId wild : {0U, 4294967295U, own_process_id()}) EXPECT_FALSE(kill_tree(wild));

  must(kill_tree(child.id()));
  EXPECT_TRUE(ends(child.id()) && ends(grandchild));
}

TEST(FindProgram, SkipsWhatCannotBeRun) {
  const test::TempDir folder;
  for (const char* file : {"plain/tool", "folder/tool/x", "bin/tool"}) {
    test::write_file(folder / file, "");
  }
  std::filesystem::permissions(folder / "bin/tool", std::filesystem::perms::owner_all);
  // The search passes an empty entry, a file that is not executable and a folder called "tool"
  // before it reaches the one that can be run.
  const test::ScopedEnv path("PATH",
                             fmt::format(":{0}/plain:{0}/folder:{0}/bin", folder.path().string()));
  EXPECT_EQ(find_program("tool"), folder / "bin/tool");
  EXPECT_FALSE(find_program("other"));
}

TEST(Autostart, KeepsAnyPathAndHonoursTheDesktopsSwitch) {
  const test::TempDir config;
  const test::ScopedEnv variable("XDG_CONFIG_HOME", config.path());
  const auto entry = config / "autostart/belvora.desktop";
  // Two layers of escaping apply: quoting the argument puts a backslash before the quote, the
  // dollar and the backslash, and the entry's string format then doubles each backslash. The
  // single backslash thus becomes four, and the percent sign is doubled because it introduces
  // field codes.
  const std::string program = R"(/my apps/100%/"$a\b)";
  must(write_autostart("Belvora", program));
  EXPECT_THAT(test::read_file(entry), testing::HasSubstr(R"(Exec="/my apps/100%%/\\"\\$a\\\\b")"));
  EXPECT_EQ(autostart_program("Belvora"), program);

  // Entries written by others may have blanks around the equals sign and arguments; only the
  // program is returned.
  test::write_file(entry, "[Desktop Entry]\nExec = /bin/old --flag\n");
  EXPECT_EQ(autostart_program("Belvora"), "/bin/old");
  // Hidden=true means that the entry counts as deleted, although the file is there.
  test::write_file(entry, "[Desktop Entry]\nExec=/bin/old\nHidden=true\n");
  EXPECT_FALSE(autostart_program("Belvora"));
  must(remove_autostart("Belvora"));
  // Removing an entry that is already gone is a success.
  must(remove_autostart("Belvora"));
  EXPECT_FALSE(exists(entry));
}

TEST(MachineIdentity, FollowsTheDataFolderHoweverItIsSpelled) {
  const test::TempDir one;
  const test::TempDir other;
  // The path is normalised before it is used, so a trailing "./" makes no difference.
  EXPECT_EQ(machine_identity(one.path()).value(), machine_identity(one / "./"));
  EXPECT_NE(machine_identity(one.path()), machine_identity(other.path()));
}

}  // namespace
}  // namespace belvora::platform
