/*
 * Builds the dashboard window and decides where it goes and how it looks. Its size comes from the
 * settings in logical pixels and is fitted to the primary work area, at creation and again when
 * the scale changes while the window is hidden. Messages from the page pass through
 * `handle_ipc_message`, and only recognised commands reach the caller.
 */
#include "ui/dashboard.h"

#include <algorithm>

#include "icon/icon.h"
#include "json/value.h"
#include "logging/log.h"
#include "util/numbers.h"

namespace belvora::ui {
namespace {

namespace desktop = platform::desktop;

constexpr int kIconSize = 32;
// Applied after scaling, so these minimums are in the work area's own pixels.
constexpr int kLeastWidth = 320;
constexpr int kLeastHeight = 240;

desktop::Look look_of(Theme theme) {
  if (theme == Theme::kLight) return {.dark = false, .background = {255, 255, 255}};
  return {.dark = true, .background = {10, 14, 19}};
}

}  // namespace

Theme read_interface_theme(const std::filesystem::path& data_folder) {
  // A file that cannot be read is parsed as empty text, which is not JSON, and so ends in the dark
  // theme like a broken one.
  const auto prefs = json::parse(platform::read_file(data_folder / "interface.json").value_or(""));
  return prefs && json::member(*prefs, "theme") == "light" ? Theme::kLight : Theme::kDark;
}

// For example, 1000 by 700 at scale 1.5 in an area of 1920 by 1040 becomes 1500 by 1050; the
// height is cut to 1040, and the window starts 210 pixels from the left and 0 from the top.
Rect dashboard_rect(const WorkArea& area, double width, double height) {
  // A scale outside the range, or one that is not a number, counts as 1.
  const double scale = area.scale > 0.1 && area.scale < 10 ? area.scale : 1;
  const auto fit = [scale](double wanted, int least, int room) {
    // `std::clamp` needs an upper bound no lower than the lower one. In an area 300 wide the width
    // is therefore 320, and the window sticks out by 10 on each side.
    return std::clamp(util::round_to<int>(wanted * scale), least, std::max(least, room));
  };
  Rect rect{.width = fit(width, kLeastWidth, area.rect.width),
            .height = fit(height, kLeastHeight, area.rect.height)};
  rect.x = area.rect.x + ((area.rect.width - rect.width) / 2);
  rect.y = area.rect.y + ((area.rect.height - rect.height) / 2);
  return rect;
}

Ui::Ui(const Site& site, const moved::DataDir& dir, const config::SettingsInEffect& settings,
       std::function<void(signals::UiCommand)> on_command)
    : settings_(settings),
      window_({
          .title = "Belvora",
          .icon = icon::draw(kIconSize, icon::status_colour(model::Severity::kGreen)),
          .rect = wanted_rect(),
          .look = look_of(read_interface_theme(dir.root)),
          .data_folder = dir.webview,
          .origin = site.origin(),
          .start_address = page_url(site, Page::kDashboard),
          .script = initialization_script(site),
          .on_message =
              [on_command = std::move(on_command)](std::string_view body) {
                if (const auto command = handle_ipc_message(body)) on_command(*command);
              },
          .on_scale_changed = [this] { place_dashboard(); },
      }) {}

void Ui::set_theme(Theme theme) {
  window_.set_look(look_of(theme));
}

Rect Ui::wanted_rect() const {
  const WorkArea area = desktop::primary_work_area();
  BV_DEBUG("primary work area", {"x", area.rect.x}, {"y", area.rect.y}, {"w", area.rect.width},
           {"h", area.rect.height}, {"scale", area.scale});
  // Taken afresh each time, so a changed size counts at the next placement.
  const auto config = settings_.snapshot();
  return dashboard_rect(area, config->ui.dashboard_width, config->ui.dashboard_height);
}

void Ui::place_dashboard() {
  // A window is never moved under the user's hands.
  if (!is_visible()) window_.place(wanted_rect());
}

Result<std::unique_ptr<Ui>> build_windows(const Site& site, const moved::DataDir& dir,
                                          const config::SettingsInEffect& settings,
                                          std::function<void(signals::UiCommand)> on_command) {
  // Comes first because the constructor of `Ui` already creates the window. The log gets the
  // cause, the caller only a general message.
  if (const auto opened = desktop::open_display(); !opened) {
    BV_ERROR("dashboard window could not be created",
             {"error", opened.error().context("creating the dashboard window")});
    return fail("no window surface could be created");
  }
  return std::make_unique<Ui>(site, dir, settings, std::move(on_command));
}

}  // namespace belvora::ui
