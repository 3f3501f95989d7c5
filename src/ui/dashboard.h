#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "config/settings_in_effect.h"
#include "moved/data_dir.h"
#include "platform/desktop/web_window.h"
#include "ui/pages.h"

namespace belvora::ui {

using platform::desktop::Rect;
using platform::desktop::WorkArea;

enum class Theme { kDark, kLight };

/// The theme last chosen in the interface; dark unless interface.json plainly says otherwise.
Theme read_interface_theme(const std::filesystem::path& data_folder);

/// A window of `width` by `height` logical pixels, centred in `area` and no larger, unless it would
/// then be too small to use.
Rect dashboard_rect(const WorkArea& area, double width, double height);

/// The program's one window. It belongs to the main thread, and starts hidden.
class Ui {
 public:
  /// After the display is open: see `build_windows`.
  Ui(const Site& site, const moved::DataDir& dir, const config::SettingsInEffect& settings,
     std::function<void(signals::UiCommand)> on_command);

  void show_dashboard() { window_.show(); }
  void hide_dashboard() { window_.hide(); }
  [[nodiscard]] bool is_visible() const { return window_.is_visible(); }
  void set_theme(Theme theme);

 private:
  [[nodiscard]] Rect wanted_rect() const;
  void place_dashboard();

  const config::SettingsInEffect& settings_;
  platform::desktop::WebWindow window_;
};

/// Fails when there is no desktop to show a window on.
Result<std::unique_ptr<Ui>> build_windows(const Site& site, const moved::DataDir& dir,
                                          const config::SettingsInEffect& settings,
                                          std::function<void(signals::UiCommand)> on_command);

}  // namespace belvora::ui
