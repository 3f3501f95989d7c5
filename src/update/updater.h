#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/wake_up.h"
#include "signals/signals.h"
#include "update/build.h"
#include "update/release.h"
#include "update/status.h"
#include "util/clock.h"
#include "util/locked.h"

namespace belvora::update {

/// The running copy of the program.
struct Installation {
  /// Read once at start, since an update moves the file.
  std::filesystem::path program;
  /// False in a build folder.
  bool installable = false;
  /// The version that this process replaced.
  std::optional<std::string> updated_from;
  Build build = this_build();
};

struct Waits {
  using Seconds = std::chrono::seconds;

  runtime::Duration first_check = Seconds(3);
  runtime::Duration between_checks = Seconds(7200);
  /// By the number of checks that failed in a row.
  std::array<runtime::Duration, 6> after_failures = {Seconds(30),  Seconds(60),  Seconds(120),
                                                     Seconds(300), Seconds(600), Seconds(1800)};
  /// How long after a check `wake` makes no other.
  runtime::Duration rest = Seconds(60);
  /// How long an install waits for a collection or transfer, and how often it looks.
  runtime::Duration for_work = Seconds(1200);
  runtime::Duration between_looks = Seconds(2);
  runtime::Duration between_downloads = Seconds(3);
};

/// Looks for a newer release and installs it on request. Any thread may call it.
class Updater {
 public:
  struct Context {
    runtime::Runtime& runtime;
    signals::Signals& signals;
    const util::Clock& clock;
    /// The platform's addresses; the first is the maker's web site.
    std::vector<std::string> base_urls;
    /// Called once for each newer version found.
    std::function<void()> show_dashboard;
    /// Called once the successor has been started.
    std::function<void()> quit;
  };

  Updater(Context context, Installation installation, Waits waits = {});

  /// Checks on its schedule until it is cancelled; ends at once in a build without a publisher.
  Task<> check_loop();
  /// Asks for a check, unless there has just been one.
  void wake();
  void request_check();

  /// Starts the install, or says in German why not.
  Result<> install_requested();

  /// Counts that the dashboard was opened, and wakes the checker.
  void dashboard_opened();

  [[nodiscard]] Status status_view() const { return state_.get().status; }
  /// Bumped by every change of the status.
  [[nodiscard]] const signals::Revision& changed() const { return changed_; }

 private:
  struct State {
    void offer(std::optional<Release> offered);

    Status status;
    std::optional<Release> release;
  };

  /// While these are held, no collection or transfer can begin.
  struct Quiet {
    signals::BusyFlag::Hold transfer;
    signals::BusyFlag::Hold collection;
  };

  void change(const std::function<void(State&)>& edit);

  /// True when the platform gave a genuine manifest.
  Task<bool> check();
  void note_failure(const std::string& error);
  void note_release(const Release& release);

  Task<> install(Release release);
  Task<Result<>> fetch_and_replace(const Release& release);
  Task<Result<Quiet>> wait_for_quiet();
  Task<Result<>> download(const Release& release);
  Task<Result<>> download_from(const std::string& base, const Manifest& manifest);
  void enter(UpdatePhase phase, std::optional<std::string> message = std::nullopt);

  const Context context_;
  const Installation installation_;
  const Waits waits_;

  util::Locked<State> state_;
  signals::Revision changed_;
  runtime::WakeUp wake_;
  std::atomic<bool> check_requested_ = false;
  /// Kept from a successful install until the process ends.
  Quiet quiet_;
};

}  // namespace belvora::update
