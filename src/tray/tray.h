#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "model/app_status.h"
#include "platform/desktop/tray_item.h"
#include "update/status.h"

namespace belvora::tray {

/// A click on the icon, or the choice of a menu item.
enum class TrayEvent : std::uint8_t {
  kIconClick,
  kSidebar,
  kDashboard,
  kRefresh,
  kDataFolder,
  kLogFolder,
  /// Asks for the opposite of what the check mark shows.
  kAutostart,
  kUpdate,
  kQuit,
};

/// Never empty, and at most 120 characters.
std::string tooltip_text(std::string_view headline);

platform::desktop::MenuEntry update_item_label(const update::Status& status);

/// The icon that shows the application status, and its menu. It belongs to the main thread.
class Tray {
 public:
  static Result<Tray> build(std::function<void(TrayEvent)> on_event);

  /// What cannot be shown is logged, and tried again with the next status.
  void show_status(const model::AppStatus& status);
  void show_update(const update::Status& status);

  [[nodiscard]] bool autostart_checked() const;
  void set_autostart_checked(bool checked);

 private:
  Tray() = default;

  void show_severity(model::Severity severity);
  void show_tooltip(const std::string& tooltip);

  std::unique_ptr<platform::desktop::TrayItem> item_;
  model::Severity severity_{};
  std::string tooltip_;
  std::uint64_t tooltip_failures_ = 0;
};

}  // namespace belvora::tray
