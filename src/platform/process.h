#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "util/result.h"

namespace belvora::platform {

using ProcessId = std::uint32_t;

ProcessId own_process_id();

/// The first executable file called `name` in an absolute folder of PATH.
std::optional<std::filesystem::path> find_program(std::string_view name);

/// This side of a byte stream to a child. One thread may read while another writes.
class Channel {
 public:
  explicit Channel(Handle handle) : handle_(std::move(handle)) {}

  /// Waits for the next bytes. Empty at the end of the stream, and once `stop` is triggered.
  Result<std::string> read(const std::stop_token& stop = {});
  /// Waits until the child has room for all of `bytes`. Fails when the child is gone.
  Result<> write(std::string_view bytes);
  /// Ends the stream for both sides, and with it a `read` or `write` on another thread.
  void close();

  /// For asynchronous reading: the handle is a local stream socket.
  [[nodiscard]] Handle release() && { return std::move(handle_); }

 private:
  Handle handle_;
};

struct ExitStatus {
  /// None when a signal ended the process.
  std::optional<int> code;
  int signal = 0;

  /// "exit code 21" or "signal 9".
  [[nodiscard]] std::string text() const;
};

/// A program and its arguments, which no shell reads. It inherits the environment.
struct Command {
  std::filesystem::path program;
  std::vector<std::string> arguments;
  /// This program's when empty.
  std::filesystem::path working_folder;
  /// The child's descriptors that each get a `Channel`. The standard streams (0 to 2) that are not
  /// named here are the null device.
  std::vector<int> channels;
};

/// A process started by this one. Dropping it kills the process. For one thread at a time.
class Child {
 public:
  static Result<Child> start(const Command& command);

  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();

  [[nodiscard]] ProcessId id() const { return id_; }
  /// Hands out the channel for one of `Command::channels`, once.
  [[nodiscard]] Channel take_channel(int descriptor);

  /// None while the process runs. Does not wait.
  std::optional<ExitStatus> exit_status();
  ExitStatus wait();
  /// Ends the process itself at once; what it started ends with the `Job`.
  void kill();

 private:
  friend class Job;
  friend Result<> start_detached(const Command& command);

  Child(ProcessId id, std::map<int, Handle> channels);
  /// `group` is the process group to join; 0 founds one.
  static Result<Child> start_in(const Command& command, std::optional<ProcessId> group);
  void reap(int options);

  ProcessId id_;
  std::map<int, Handle> channels_;
  std::optional<ExitStatus> status_;
};

/// Starts a program that nobody waits for and that outlives this one.
Result<> start_detached(const Command& command);

/// Processes that end, with all they started, when this object does or when the program does,
/// even by SIGKILL. It does not matter which thread started them. For one thread at a time.
class Job {
 public:
  static Result<Job> create();

  Job(Job&&) noexcept = default;
  Job& operator=(Job&& other) noexcept;
  ~Job();

  [[nodiscard]] Result<Child> start(const Command& command) const;
  /// Takes in a running process of this user that the job did not start. Only that process is
  /// ended, so this suits one whose children end with it.
  Result<> adopt(ProcessId id);

 private:
  Job(Child guard, Channel lifeline) : guard_(std::move(guard)), lifeline_(std::move(lifeline)) {}

  Child guard_;
  Channel lifeline_;
};

struct ProcessInfo {
  ProcessId id = 0;
  ProcessId parent = 0;
  /// The first 15 bytes of its program's file name, such as "chromium".
  std::string name;
  /// The program and its arguments, joined by blanks. Chromium rewrites its own into that form,
  /// so where an argument ends cannot be told.
  std::string command_line;
};

/// The living processes of this user, by rising id.
Result<std::vector<ProcessInfo>> list_processes();

/// Whether `id` is a living process of this user.
bool is_running(ProcessId id);

/// Kills `id` and all its descendants. Fails unless it is a living process of this user other
/// than this one.
Result<> kill_tree(ProcessId id);

}  // namespace belvora::platform
