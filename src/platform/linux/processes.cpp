#include <algorithm>
#include <csignal>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/errors.h"
#include "platform/process.h"
#include "util/numbers.h"
#include "util/text.h"

namespace belvora::platform {
namespace {

/// A job's guard leads its process group and reads from this program. The end of that input, which
/// the kernel brings about however the program ends, makes it kill the adopted processes (one
/// "id:start time" a line) and then its own group. PR_SET_PDEATHSIG would not do: it follows the
/// starting thread, and reaches no grandchild.
constexpr const char* kGuardScript = R"sh(
trap '' HUP INT TERM
adopted=
while read -r entry; do adopted="$adopted $entry"; done
for entry in $adopted; do
  read -r stat < "/proc/${entry%:*}/stat" || continue
  set -- ${stat##*) }
  [ "${20}" = "${entry#*:}" ] && kill -KILL "${entry%:*}"
done
kill -KILL 0
)sh";

struct Stat {
  std::string name;
  ProcessId parent = 0;
  /// Tells a process from a later one of the same id.
  std::string start_time;
};

std::string read_proc(ProcessId id, std::string_view file) {
  return read_file(fmt::format("/proc/{}/{}", id, file)).value_or("");
}

/// The owner of the folder in /proc would not do: it is root for a process that forbids dumps.
bool is_own_users(ProcessId id) {
  return read_proc(id, "status").contains(fmt::format("\nUid:\t{}\t", getuid()));
}

/// None unless `id` is a living process of this user.
std::optional<Stat> stat_of(ProcessId id) {
  constexpr std::size_t kState = 0;
  constexpr std::size_t kParent = 1;
  constexpr std::size_t kStartTime = 19;
  const std::string stat = read_proc(id, "stat");
  const std::size_t name_start = stat.find('(') + 1;
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos || !is_own_users(id)) return std::nullopt;
  const auto fields = util::split_words(std::string_view(stat).substr(name_end + 1));
  if (fields.size() <= kStartTime || fields[kState] == "Z" || fields[kState] == "X") {
    return std::nullopt;
  }
  return Stat{.name = stat.substr(name_start, name_end - name_start),
              .parent = util::parse_number<ProcessId>(fields[kParent]).value_or(0),
              .start_time = std::string(fields[kStartTime])};
}

Result<Stat> stat_of_another(ProcessId id) {
  auto stat = id != own_process_id() ? stat_of(id) : std::nullopt;
  if (!stat) return fail("{} is not another running process of this user", id);
  return *std::move(stat);
}

std::map<ProcessId, Stat> all_stats() {
  std::map<ProcessId, Stat> stats;
  for (const auto& entry : list_folder("/proc")) {
    const auto id = util::parse_number<ProcessId>(entry.path().filename().string());
    if (auto stat = id ? stat_of(*id) : std::nullopt) stats.emplace(*id, *std::move(stat));
  }
  return stats;
}

std::string command_line_of(ProcessId id) {
  std::string line = read_proc(id, "cmdline");
  line.erase(line.find_last_not_of('\0') + 1);
  std::ranges::replace(line, '\0', ' ');
  return line;
}

}  // namespace

ProcessId own_process_id() {
  return static_cast<ProcessId>(getpid());
}

Result<std::vector<ProcessInfo>> list_processes() {
  std::vector<ProcessInfo> processes;
  for (const auto& [id, stat] : all_stats()) {
    processes.push_back({id, stat.parent, stat.name, command_line_of(id)});
  }
  if (processes.empty()) return fail("/proc does not even list this program");
  return processes;
}

bool is_running(ProcessId id) {
  return stat_of(id).has_value();
}

Result<> kill_tree(ProcessId id) {
  BV_TRY(stat_of_another(id));
  // Each member is frozen first, so that none starts a child between the search and the kill.
  if (kill(static_cast<pid_t>(id), SIGSTOP) != 0) return system_failure();
  std::set<ProcessId> tree{id};
  for (std::size_t known = 0; known != tree.size();) {
    known = tree.size();
    for (const auto& [other, stat] : all_stats()) {
      if (tree.contains(stat.parent) && other != own_process_id() && tree.insert(other).second) {
        kill(static_cast<pid_t>(other), SIGSTOP);
      }
    }
  }
  for (const ProcessId member : tree) kill(static_cast<pid_t>(member), SIGKILL);
  return {};
}

Result<Job> Job::create() {
  const Command command{.program = "/bin/sh",
                        .arguments = {"-c", kGuardScript},
                        .working_folder = "/",
                        .channels = {STDIN_FILENO}};
  Child guard = BV_TRY(Child::start_in(command, 0), "starting the job's guard");
  Channel lifeline = guard.take_channel(STDIN_FILENO);
  return Job(std::move(guard), std::move(lifeline));
}

Job& Job::operator=(Job&& other) noexcept {
  Job taken(std::move(other));
  std::swap(guard_, taken.guard_);
  std::swap(lifeline_, taken.lifeline_);
  return *this;
}

Job::~Job() {
  if (guard_.id() == 0) return;
  lifeline_.close();
  siginfo_t ended{};
  uninterrupted([&] { return waitid(P_PID, guard_.id(), &ended, WEXITED | WNOWAIT); });
  // In case somebody killed the guard. Until it is reaped, the group's number is still ours.
  killpg(static_cast<pid_t>(guard_.id()), SIGKILL);
}

Result<Child> Job::start(const Command& command) const {
  return Child::start_in(command, guard_.id());
}

Result<> Job::adopt(ProcessId id) {
  const Stat stat = BV_TRY(stat_of_another(id));
  return lifeline_.write(fmt::format("{}:{}\n", id, stat.start_time));
}

}  // namespace belvora::platform
