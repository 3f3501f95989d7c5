/*
 * Connects GTK to the desktop, measures the part of a monitor left to windows, and shows a
 * blocking error box. GDK's default display is the shared state: once it exists, open_display
 * succeeds at once, and primary_work_area works from it.
 */
#include "platform/desktop/display.h"

#include <gtk/gtk.h>

#include "platform/system.h"

namespace belvora::platform::desktop {

Result<> open_display() {
  if (gdk_display_get_default() != nullptr) return {};
  if (!has_display()) return fail("there is no display");
  // In a German locale the C library would read "1.5" as 1.
  gtk_disable_setlocale();
  if (gtk_init_check(nullptr, nullptr) == FALSE) return fail("the display cannot be opened");
  return {};
}

WorkArea primary_work_area() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // Wayland calls no monitor the primary one.
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return {};

  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  if (area.width <= 0 || area.height <= 0) gdk_monitor_get_geometry(monitor, &area);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  // GDK measures in logical pixels, so everything is multiplied: at scale 2, an area of 1920 by
  // 1050 at (0, 30) becomes 3840 by 2100 at (0, 60).
  return {{area.x * scale, area.y * scale, area.width * scale, area.height * scale},
          static_cast<double>(scale)};
}

void show_error_box(const std::string& title, const std::string& text) {
  if (!open_display()) return;
  // The text goes through "%s" so that a percent sign in it is not read as a format.
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                          GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), title.c_str());
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
}

}  // namespace belvora::platform::desktop
