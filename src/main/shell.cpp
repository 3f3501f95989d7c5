/*
 * Connects the window and the tray to the services. Their callbacks only post events; `run` takes
 * these from the loop and picks a `handle` overload by type, so the actions run on the main
 * thread. Window and tray are each optional: pages go to the default browser without the first,
 * and status updates are ignored without the second. Several commands share one action method, so
 * tray and window behave alike.
 */
#include "main/shell.h"

#include "logging/log.h"
#include "main/services.h"

namespace belvora::main {

using signals::UiCommand;
using tray::TrayEvent;

Shell::Shell(const Launch& launch, Services& services, EventLoop& events, const ui::Site& site)
    : launch_(launch), services_(services), events_(events), browser_(site, launch.dir().root) {
  // The window comes before the tray, and both before `run`; events posted meanwhile wait in the
  // loop.
  build_window(site);
  launch.stopwatch.log_startup_milestone("window built");
  build_tray();
}

void Shell::build_window(const ui::Site& site) {
  auto built = ui::build_windows(site, launch_.dir(), services_.settings,
                                 [this](UiCommand command) { events_.post_event(command); });
  if (built) {
    ui_ = *std::move(built);
  } else {
    // `ui_` stays null, which `display` and the command handlers check.
    BV_ERROR("running without windows; pages will open in the default browser",
             {"error", built.error()});
  }
}

void Shell::build_tray() {
  auto built = tray::Tray::build([this](TrayEvent event) { events_.post_event(event); });
  if (!built) {
    BV_ERROR("the tray icon could not be created", {"error", built.error()});
    return;
  }
  // Shows the present status at once; later ones come as events.
  built->show_status(services_.signals.status.current());
  // Needs the tray by reference, since `tray_` is not set until the next line.
  settle_autostart(*built);
  tray_ = *std::move(built);
}

void Shell::settle_autostart(tray::Tray& tray) const {
  // Only the first run applies the setting; later runs check the entry that exists.
  if (!launch_.first_run) {
    const auto outcome = tray::registry::check_autostart(launch_.copy).text();
    BV_INFO("autostart entry checked", {"outcome", logging::Display{outcome}});
    return;
  }
  const bool wanted = services_.settings.snapshot()->ui.autostart;
  if (const auto applied = tray::registry::apply_autostart(launch_.copy, wanted)) {
    // The mark follows the entry, so it is left alone when applying fails.
    tray.set_autostart_checked(wanted);
  } else {
    BV_WARN("could not apply the default autostart setting", {"error", applied.error()});
  }
}

void Shell::run() {
  display(ui::Page::kDashboard);
  BV_INFO("start: window shown", {"first_run", launch_.first_run},
          {"ms", launch_.stopwatch.elapsed_ms()});
  events_.run([this](const UiEvent& event) {
    // Each alternative of `UiEvent` needs its own `handle` overload.
    std::visit([this](const auto& payload) { handle(payload); }, event);
  });
}

void Shell::handle(TrayEvent event) {
  switch (event) {
    // Both branches display the window; they differ in what they tell the updater,
    // `dashboard_opened` or `wake`.
    case TrayEvent::kIconClick: is_window_visible() ? dashboard_action() : sidebar_action(); break;
    case TrayEvent::kSidebar: sidebar_action(); break;
    case TrayEvent::kDashboard: dashboard_action(); break;
    case TrayEvent::kRefresh: refresh_action(); break;
    case TrayEvent::kDataFolder: ui::open_in_shell(launch_.dir().root); break;
    case TrayEvent::kLogFolder: ui::open_in_shell(launch_.dir().logs); break;
    case TrayEvent::kAutostart: toggle_autostart(); break;
    case TrayEvent::kUpdate: update_action(); break;
    case TrayEvent::kQuit: quit_action(); break;
  }
}

void Shell::handle(UiCommand command) {
  switch (command) {
    case UiCommand::kShowSidebar: sidebar_action(); break;
    case UiCommand::kShowDashboard: dashboard_action(); break;
    case UiCommand::kToggle:
      // `ui_` is not null in the first branch, because `is_window_visible` has tested it. Unlike
      // `sidebar_action`, showing here does not wake the updater.
      is_window_visible() ? ui_->hide_dashboard() : display(ui::Page::kSidebar);
      break;
    case UiCommand::kHide:
      if (ui_) ui_->hide_dashboard();
      break;
    case UiCommand::kRefresh: refresh_action(); break;
    case UiCommand::kQuit: quit_action(); break;
    case UiCommand::kThemeDark:
      if (ui_) ui_->set_theme(ui::Theme::kDark);
      break;
    case UiCommand::kThemeLight:
      if (ui_) ui_->set_theme(ui::Theme::kLight);
      break;
  }
}

void Shell::handle(const update::Status& status) {
  if (tray_) tray_->show_update(status);
}

void Shell::handle(const model::AppStatus& status) {
  if (tray_) tray_->show_status(status);
}

void Shell::display(ui::Page page) {
  // `page` matters only to the browser.
  ui_ ? ui_->show_dashboard() : browser_.open(page);
}

void Shell::sidebar_action() {
  display(ui::Page::kSidebar);
  services_.updater.wake();
}

void Shell::dashboard_action() {
  display(ui::Page::kDashboard);
  services_.updater.dashboard_opened();
}

void Shell::refresh_action() {
  // Does not wait for room, so the main thread is not held up. A full channel means that a request
  // is already waiting, and this one is dropped.
  switch (services_.refresh_requests.try_send({})) {
    case runtime::SendResult::kSent: BV_INFO("manual refresh requested"); break;
    case runtime::SendResult::kFull:
      BV_INFO("refresh already pending", {"reason", "no available capacity"});
      break;
    case runtime::SendResult::kClosed:
      BV_INFO("refresh already pending", {"reason", "channel closed"});
      break;
  }
}

void Shell::quit_action() {
  BV_INFO("quit requested");
  // Ends the loop, upon which `run` returns to its caller.
  events_.quit();
}

// Changes the system's entry first, then the mark, then the saved setting. If the first step
// fails, the others are left as they were; if only saving fails, the entry and the mark keep the
// new state.
void Shell::toggle_autostart() {
  if (!tray_) return;
  const bool enabled = !tray_->autostart_checked();
  if (const auto applied = tray::registry::apply_autostart(launch_.copy, enabled); !applied) {
    BV_ERROR("could not change the autostart setting", {"error", applied.error()});
    return;
  }
  tray_->set_autostart_checked(enabled);
  BV_LOG(kInfo, "belvora::tray", "autostart updated", {"enabled", enabled});

  // A reference to the service itself, so that the background task captures neither `this` nor a
  // local that ends with this method.
  shared::SettingsService& shared = *services_.shared;
  const auto saved = shared.own_part().save([=](auto& own) { own.ui.autostart = enabled; });
  if (!saved) BV_WARN("could not save the autostart setting", {"error", saved.error()});
  // Otherwise the next save of the settings page would write the old choice back.
  services_.runtime.spawn_blocking("autostart", [&shared] { shared.reapply_to_config(); });
}

void Shell::update_action() {
  using update::UpdatePhase;
  update::Updater& updater = services_.updater;
  const UpdatePhase phase = updater.status_view().phase;
  // Only an available or a failed update is installed, so choosing the item after a failure tries
  // again. In any other phase it asks for a check.
  if (phase != UpdatePhase::kAvailable && phase != UpdatePhase::kFailed) {
    updater.request_check();
  } else if (const auto started = updater.install_requested(); !started) {
    BV_WARN("the update could not be started from the tray", {"error", started.error()});
  }
  // Opened in every case, also when the installation could not be started.
  dashboard_action();
}

}  // namespace belvora::main
