#pragma once

#include <functional>
#include <variant>

#include "model/app_status.h"
#include "platform/desktop/main_loop.h"
#include "signals/ui_command.h"
#include "tray/tray.h"
#include "update/status.h"

namespace belvora::main {

using UiEvent = std::variant<tray::TrayEvent, signals::UiCommand, update::Status, model::AppStatus>;

/// The only way to the main thread, which owns the window and the tray. The system's request to
/// end arrives as the quit command.
class EventLoop {
 public:
  /// From any thread, also before `run`. False once the loop has ended.
  bool post_event(UiEvent event);

  /// Calls `handler` with each event, in order, until `quit`.
  void run(std::function<void(const UiEvent&)> handler);
  void quit() { loop_.quit(); }

 private:
  std::function<void(const UiEvent&)> handler_;
  platform::desktop::MainLoop loop_{[this] { post_event(signals::UiCommand::kQuit); }};
};

}  // namespace belvora::main
