/*
 * Starts programs with posix_spawn, talks to them over socket pairs and collects how they ended.
 * Child::start_in prepares a SpawnPlan, connects the channels and only then runs the command; the
 * Child keeps this side's ends until take_channel hands them out. The stored exit status marks a
 * process as reaped, after which neither a signal nor a wait goes to its number. Destroying a
 * Child kills its process and waits for it, so no zombie stays behind.
 */
#include <algorithm>
#include <array>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/errors.h"
#include "platform/process.h"
#include "platform/system.h"
#include "util/text.h"

namespace belvora::platform {
namespace {

/// What `posix_spawn` is to do between creating the process and running the program.
class SpawnPlan {
 public:
  SpawnPlan() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    // Signals that this program blocks or ignores must not stay so in the child.
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
  }
  // A copy would destroy the same spawn objects twice.
  SpawnPlan(const SpawnPlan&) = delete;
  SpawnPlan& operator=(const SpawnPlan&) = delete;
  ~SpawnPlan() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }

  // Group 0 makes the child the leader of a new group that bears its own id.
  void join_group(ProcessId group) {
    posix_spawnattr_setpgroup(&attributes_, static_cast<pid_t>(group));
    flags_ |= POSIX_SPAWN_SETPGROUP;
  }

  /// Leaves the child nothing open but `descriptors` and the standard streams. Gives this side's
  /// ends. Sockets rather than pipes: they can be shut down, and written without risking SIGPIPE.
  Result<std::map<int, Handle>> connect(const std::vector<int>& descriptors) {
    int first_free = STDERR_FILENO + 1;
    // Actions run in the order they are added, so a channel meant for a standard stream later
    // replaces /dev/null.
    for (int standard = 0; standard < first_free; ++standard) {
      posix_spawn_file_actions_addopen(&actions_, standard, "/dev/null", O_RDWR, 0);
    }
    // Ends up above each wanted number: 3 without channels, 6 for channels 0 and 5.
    for (const int descriptor : descriptors) first_free = std::max(first_free, descriptor + 1);

    std::map<int, Handle> ours;
    for (const int descriptor : descriptors) {
      std::array<int, 2> pair{};
      if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair.data()) != 0) {
        return system_failure();
      }
      ours[descriptor] = Handle(pair[0]);
      // Moved out of the way, or placing one channel could overwrite the next.
      const Handle low(pair[1]);
      const Handle& high = theirs_.emplace_back(fcntl(low.native(), F_DUPFD_CLOEXEC, first_free));
      if (!high) return system_failure();
      // The copy that dup2 makes stays open across exec, unlike its close-on-exec source.
      posix_spawn_file_actions_adddup2(&actions_, high.native(), descriptor);
    }
    // Must follow the dup2 actions, whose sources lie in the range closed here.
    posix_spawn_file_actions_addclosefrom_np(&actions_, first_free);
    return ours;
  }

  Result<ProcessId> run(const Command& command) {
    if (!command.working_folder.empty()) {
      posix_spawn_file_actions_addchdir_np(&actions_, command.working_folder.c_str());
    }
    // Set this late because join_group may have added a flag.
    posix_spawnattr_setflags(&attributes_, flags_);

    std::vector<std::string> words{command.program.string()};
    words.insert(words.end(), command.arguments.begin(), command.arguments.end());
    // The pointers lead into `words`, so they are taken only once it has stopped growing.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    pid_t id = 0;
    // No PATH search takes place here, and a failure comes back as the result rather than in
    // errno.
    const int number = posix_spawn(&id, argv[0], &actions_, &attributes_, argv.data(), environ);
    if (number != 0) return system_failure(number);
    return static_cast<ProcessId>(id);
  }

 private:
  posix_spawn_file_actions_t actions_{};
  posix_spawnattr_t attributes_{};
  // Without these flags the signal sets from the constructor would have no effect.
  short flags_ = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  // The child's ends. They must be open until the spawn and closed soon after: while this process
  // held one, the stream would not end with the child.
  std::vector<Handle> theirs_;
};

}  // namespace

std::optional<std::filesystem::path> find_program(std::string_view name) {
  const std::string folders = environment("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  for (const std::string_view folder : util::split(folders, ':')) {
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    std::error_code ignored;
    // Relative and empty PATH entries are skipped, so the result does not depend on the working
    // folder. The file check is needed because a folder can pass the X_OK test as well.
    if (file.is_absolute() && is_regular_file(file, ignored) && access(file.c_str(), X_OK) == 0) {
      return file;
    }
  }
  return std::nullopt;
}

Result<std::string> Channel::read(const std::stop_token& stop) {
  // Shutting down the receiving side wakes a blocked recv. If the stop was requested before, this
  // runs at once. Either way the channel gives no more input afterwards.
  const std::stop_callback wake(stop, [this] { shutdown(handle_.native(), SHUT_RD); });
  std::array<char, 64 * 1024> buffer;
  const ssize_t count =
      uninterrupted([&] { return recv(handle_.native(), buffer.data(), buffer.size(), 0); });
  // A child that ends with input unread resets the stream.
  if (count < 0 && errno != ECONNRESET) return system_failure();
  // An empty text means the end of the stream or a stop; bytes that arrive together with a stop
  // are dropped.
  if (count < 0 || stop.stop_requested()) return "";
  return std::string(buffer.data(), static_cast<std::size_t>(count));
}

Result<> Channel::write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = uninterrupted(
        [&] { return send(handle_.native(), bytes.data(), bytes.size(), MSG_NOSIGNAL); });
    if (count < 0) return system_failure();
    // The socket may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return {};
}

void Channel::close() {
  // The descriptor itself stays open until its handle goes, so a thread still blocked on it wakes
  // up and cannot meet a reused number.
  shutdown(handle_.native(), SHUT_RDWR);
}

std::string ExitStatus::text() const {
  return code ? fmt::format("exit code {}", *code) : fmt::format("signal {}", signal);
}

Result<Child> Child::start(const Command& command) {
  return start_in(command, std::nullopt);
}

Result<Child> Child::start_in(const Command& command, std::optional<ProcessId> group) {
  SpawnPlan plan;
  if (group) plan.join_group(*group);
  auto channels = BV_TRY(plan.connect(command.channels));
  const ProcessId id = BV_TRY(plan.run(command));
  return Child(id, std::move(channels));
}

Child::Child(ProcessId id, std::map<int, Handle> channels)
    : id_(id), channels_(std::move(channels)) {}

// What is moved from counts as ended, so it signals and awaits nobody.
Child::Child(Child&& other) noexcept
    : id_(std::exchange(other.id_, 0)),
      channels_(std::move(other.channels_)),
      status_(std::exchange(other.status_, ExitStatus{})) {}

Child& Child::operator=(Child&& other) noexcept {
  // After the swaps `taken` holds the former process, and its destructor kills and awaits it.
  Child taken(std::move(other));
  std::swap(id_, taken.id_);
  std::swap(channels_, taken.channels_);
  std::swap(status_, taken.status_);
  return *this;
}

Child::~Child() {
  kill();
  wait();
}

Channel Child::take_channel(int descriptor) {
  // Throws std::out_of_range for a descriptor that was not among the command's channels.
  return Channel(std::move(channels_.at(descriptor)));
}

std::optional<ExitStatus> Child::exit_status() {
  // Does not block; no status means that the process still runs.
  reap(WNOHANG);
  return status_;
}

ExitStatus Child::wait() {
  reap(0);
  // Without WNOHANG waitpid never returns 0, so reap has set the status by now.
  return *status_;
}

void Child::kill() {
  // Once the process is reaped, its number may be another's.
  if (!status_) ::kill(static_cast<pid_t>(id_), SIGKILL);
}

void Child::reap(int options) {
  if (status_) return;
  int raw = 0;
  // Zero comes only with WNOHANG, for a child that has not ended yet.
  if (uninterrupted([&] { return waitpid(static_cast<pid_t>(id_), &raw, options); }) == 0) return;
  status_ =
      WIFSIGNALED(raw) ? ExitStatus{.signal = WTERMSIG(raw)} : ExitStatus{.code = WEXITSTATUS(raw)};
}

Result<> start_detached(const Command& command) {
  // In a group of its own, the process is spared signals sent to this program's group, such as
  // Ctrl+C in a terminal.
  Child child = BV_TRY(Child::start_in(command, 0));
  // The thread is there to reap the process. Once wait has stored the status, the destructor's
  // kill does nothing. If this program ends first, the process lives on.
  std::thread([child = std::move(child)]() mutable { child.wait(); }).detach();
  return {};
}

}  // namespace belvora::platform
