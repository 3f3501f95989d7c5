#pragma once

#include <memory>
#include <optional>

#include "main/event_loop.h"
#include "tray/tray.h"
#include "ui/dashboard.h"
#include "ui/open.h"

namespace belvora::main {

struct Launch;
struct Services;

/// The window and the tray, and what the user's commands do. The program runs without either when
/// the desktop offers none. It belongs to the main thread.
class Shell {
 public:
  /// Also brings the autostart entry up to date.
  Shell(const Launch& launch, Services& services, EventLoop& events, const ui::Site& site);

  /// Shows the dashboard, and handles events until the quit command.
  void run();

 private:
  void build_window(const ui::Site& site);
  void build_tray();
  void settle_autostart(tray::Tray& tray) const;

  void handle(tray::TrayEvent event);
  void handle(signals::UiCommand command);
  void handle(const update::Status& status);
  void handle(const model::AppStatus& status);

  [[nodiscard]] bool is_window_visible() const { return ui_ && ui_->is_visible(); }
  /// The window, which always shows the dashboard; without one, `page` in the default browser.
  void display(ui::Page page);
  void sidebar_action();
  void dashboard_action();
  void refresh_action();
  void quit_action();
  void toggle_autostart();
  void update_action();

  const Launch& launch_;
  Services& services_;
  EventLoop& events_;
  ui::DefaultBrowser browser_;
  std::unique_ptr<ui::Ui> ui_;
  std::optional<tray::Tray> tray_;
};

}  // namespace belvora::main
