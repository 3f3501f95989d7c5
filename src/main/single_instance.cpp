/*
 * Lets one process per data folder run, by a lock on a file there. The holder listens for signals
 * on a socket in the same folder; a later launch finds the lock taken, sends a signal and gets
 * nothing from `claim`. `watch_instance_event` then turns each signal into a call of `show`.
 */
#include "main/single_instance.h"

#include <chrono>

#include "logging/log.h"
#include "platform/process_signal.h"
#include "runtime/thread.h"

namespace belvora::main {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "Belvora::single_instance";
// 120 pauses of 500 ms give the predecessor about a minute to release the lock.
constexpr int kRetriesAfterUpdate = 120;
constexpr std::chrono::milliseconds kRetryPause{500};

Result<std::optional<platform::FileLock>> take_lock(const fs::path& file, int retries) {
  BV_TRY(platform::OutputFile::append_to(file));
  for (;; --retries) {
    auto lock = BV_TRY(platform::FileLock::try_lock(file));
    // An empty lock means that another process holds it. With 0 retries there is a single attempt.
    if (lock || retries == 0) return lock;
    std::this_thread::sleep_for(kRetryPause);
  }
}

void hand_over(const fs::path& event) {
  BV_INFO("another instance is already running; asking it to show its window");
  if (const auto sent = platform::send_signal(event); !sent) {
    BV_LOG(kWarn, kTarget, "could not signal the running instance", {"error", sent.error()});
  }
}

}  // namespace

std::optional<SingleInstance> SingleInstance::claim(const fs::path& data_folder,
                                                    bool after_update) {
  const fs::path event = data_folder / "instance.socket";
  SingleInstance instance;
  auto lock = take_lock(data_folder / "instance.lock", after_update ? kRetriesAfterUpdate : 0);
  // An error differs from a taken lock: the program then starts without one.
  if (!lock) {
    BV_LOG(kWarn, kTarget, "could not create the single-instance mutex; starting anyway",
           {"error", lock.error()});
  } else if (*lock) {
    instance.lock_ = *std::move(lock);
  } else {
    hand_over(event);
    return std::nullopt;
  }

  if (auto launches = platform::listen_for_signals(event)) {
    instance.launches_ = *std::move(launches);
  } else {
    BV_LOG(kWarn, kTarget,
           "could not create the show-sidebar event; second launches will be silent",
           {"error", launches.error()});
  }
  return instance;
}

std::jthread SingleInstance::watch_instance_event(std::function<bool()> show) {
  if (!launches_) return {};
  // The thread refers to what `launches_` holds, so this object must outlive it.
  auto watch = [&launches = *launches_, show = std::move(show)](const std::stop_token& stop) {
    // An error and an empty message both end the watch.
    while (!launches.read(stop).value_or("").empty()) {
      BV_LOG(kInfo, kTarget, "a second launch asked us to show the window");
      // False from `show` ends the thread, as there is nobody left to ask.
      if (!show()) return;
    }
    BV_LOG(kDebug, kTarget, "instance watcher stopping");
  };
  try {
    return runtime::start_thread("bv-instance", std::move(watch));
  } catch (const std::system_error& error) {
    BV_LOG(kWarn, kTarget, "could not start the instance watcher", {"error", error.what()});
    // An empty thread, as when there is no listener; the program runs on without the watcher.
    return {};
  }
}

}  // namespace belvora::main
