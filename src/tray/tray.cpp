/*
 * Shows the application status as a tray icon with a tooltip and a menu. One table fixes the
 * menu's order, and a place in it links the two directions: a chosen place is turned into an event
 * for the caller's handler, and an event is turned into the place of the entry to change. The tray
 * remembers the severity and tooltip it last managed to show, so that it touches the desktop only
 * for a change and tries again after a failure.
 */
#include "tray/tray.h"

#include <algorithm>
#include <array>
#include <optional>

#include "icon/icon.h"
#include "logging/log.h"
#include "tray/registry/autostart.h"
#include "util/version.h"

namespace belvora::tray {
namespace {

using platform::desktop::MenuEntry;
using platform::desktop::TrayItem;

/// The desktop scales it to its tray.
constexpr int kIconSize = 32;

struct Item {
  /// None for a separator.
  std::optional<TrayEvent> event;
  // Empty for a separator, and for the update item, whose text comes from `update_item_label`.
  std::string_view label;
};

// The order is the order on screen. Separators take a place too: the update item is at 4 and the
// autostart item at 7.
constexpr auto kMenu = std::to_array<Item>({
    {TrayEvent::kSidebar, "Seitenleiste"},
    {TrayEvent::kDashboard, "Belvora öffnen"},
    {TrayEvent::kRefresh, "Preise jetzt erfassen"},
    {},
    {TrayEvent::kUpdate, ""},
    {TrayEvent::kDataFolder, "Datenordner öffnen"},
    {TrayEvent::kLogFolder, "Protokolle öffnen"},
    // The autostart entry starts the program when the user logs in; the settings page says the
    // same.
    {TrayEvent::kAutostart, "Beim Anmelden starten"},
    {},
    {TrayEvent::kQuit, "Belvora beenden"},
});

// An event that is not in the menu, such as `kIconClick`, gives the size of the table, which is no
// valid place.
constexpr std::size_t place_of(TrayEvent event) {
  return static_cast<std::size_t>(std::ranges::find(kMenu, event, &Item::event) - kMenu.begin());
}

MenuEntry first_state(const Item& item) {
  if (!item.event) return {.kind = MenuEntry::Kind::kSeparator};
  if (item.event == TrayEvent::kUpdate) return update_item_label({.current{kVersion}});
  if (item.event != TrayEvent::kAutostart) return {.label{item.label}};
  return {
      .kind = MenuEntry::Kind::kCheck, .label{item.label}, .checked = registry::is_autostart_on()};
}

platform::Image icon_for(model::Severity severity) {
  return icon::draw(kIconSize, icon::status_colour(severity));
}

}  // namespace

// A blank headline falls back to the program's name. Text of exactly 120 characters stays whole;
// longer text is shortened with 119 as the limit, which leaves one character in reserve.
std::string tooltip_text(std::string_view headline) {
  constexpr std::size_t kLongest = 120;
  const std::string_view text = util::trim(headline);
  if (text.empty()) return "Belvora";
  return util::char_count(text) <= kLongest ? std::string(text) : util::shorten(text, kLongest - 1);
}

// The phase alone decides while an update is being installed; the next two labels need a version
// as well. A failed phase without a version therefore ends at the last label, which offers a new
// search.
MenuEntry update_item_label(const update::Status& status) {
  using update::UpdatePhase;
  if (is_installing(status.phase)) return {.label = "Update wird installiert …", .enabled = false};
  if (status.version && status.phase == UpdatePhase::kAvailable) {
    return {.label = fmt::format("Auf Version {} aktualisieren", *status.version)};
  }
  if (status.version && status.phase == UpdatePhase::kFailed) {
    return {.label = fmt::format("Update auf Version {} erneut versuchen", *status.version)};
  }
  return {.label = fmt::format("Version {} – nach Updates suchen", status.current)};
}

Result<Tray> Tray::build(std::function<void(TrayEvent)> on_event) {
  const model::AppStatus starting;
  Tray tray;
  // Matches what the item is created with, so the first status changes only what differs from it.
  tray.severity_ = starting.severity;
  tray.tooltip_ = tooltip_text(starting.headline);

  TrayItem::Options options{
      .id = "belvora",
      .title = "Belvora",
      .icon = icon_for(tray.severity_),
      .tooltip = tray.tooltip_,
      .on_click = [on_event] { on_event(TrayEvent::kIconClick); },
      .on_chosen =
          [on_event](std::size_t place) {
            if (const auto event = kMenu[place].event) on_event(*event);
          },
  };
  // Keeps the places of `kMenu`, on which `on_chosen` and `place_of` rely.
  std::ranges::transform(kMenu, std::back_inserter(options.menu), first_state);
  tray.item_ = BV_TRY(TrayItem::create(std::move(options)), "creating the tray icon");
  BV_INFO("tray icon ready", {"icon_px", kIconSize});
  return tray;
}

void Tray::show_status(const model::AppStatus& status) {
  show_severity(status.severity);
  show_tooltip(tooltip_text(status.headline));
}

void Tray::show_severity(model::Severity severity) {
  if (severity == severity_) return;
  if (const auto shown = item_->set_icon(icon_for(severity))) {
    // Stored only on success. After a failure the old value stays, so even an unchanged severity
    // is tried again with the next status.
    severity_ = severity;
  } else {
    BV_WARN("could not update the tray icon", {"error", shown.error()});
  }
}

void Tray::show_tooltip(const std::string& tooltip) {
  if (tooltip == tooltip_) return;
  if (const auto shown = item_->set_tooltip(tooltip)) {
    tooltip_ = tooltip;
    tooltip_failures_ = 0;
  } else if (++tooltip_failures_ == 1) {
    BV_WARN("could not update the tray tooltip; the icon colour still shows the status",
            {"error", shown.error()});
  } else {
    BV_DEBUG("tray tooltip update failed again", {"error", shown.error()},
             {"failures", tooltip_failures_});
  }
}

void Tray::show_update(const update::Status& status) {
  constexpr std::size_t kPlace = place_of(TrayEvent::kUpdate);
  MenuEntry entry = update_item_label(status);
  // The label is enough to compare, since the disabled entry has a label of its own. Repeated
  // progress reports leave the menu alone.
  if (entry.label != item_->entry(kPlace).label) item_->set_entry(kPlace, std::move(entry));
}

bool Tray::autostart_checked() const {
  return item_->entry(place_of(TrayEvent::kAutostart)).checked;
}

void Tray::set_autostart_checked(bool checked) {
  constexpr std::size_t kPlace = place_of(TrayEvent::kAutostart);
  // Changes a copy of the whole entry, so that its label and kind are kept.
  MenuEntry entry = item_->entry(kPlace);
  entry.checked = checked;
  item_->set_entry(kPlace, std::move(entry));
}

}  // namespace belvora::tray
