#pragma once

#include <functional>
#include <memory>

/// The desktop: windows, the tray and the loop that serves them. Everything here belongs to the
/// main thread, unless it says otherwise.
namespace belvora::platform::desktop {

/// Serves windows and tray items, and work posted by other threads. It needs no display. A process
/// has one at a time.
class MainLoop {
 public:
  /// From now on the system's request to end (SIGTERM, SIGINT) no longer kills the process:
  /// the running loop calls `asked_to_end` instead.
  explicit MainLoop(std::function<void()> asked_to_end);
  ~MainLoop();

  /// From any thread. The running loop does the work in the order posted. False, and nothing is
  /// done, after `quit`.
  bool post(std::function<void()> work);

  /// Returns after `quit`.
  void run();
  void quit();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace belvora::platform::desktop
