#pragma once

#include <string>

#include "util/result.h"

namespace belvora::platform::desktop {

/// In physical pixels.
struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const Rect&) const = default;
};

/// The part of a monitor that panels leave to windows.
struct WorkArea {
  Rect rect;
  /// Physical pixels for each logical one.
  double scale = 1;
};

/// Connects to the desktop, unless that has been done. Fails when there is none.
Result<> open_display();

/// After `open_display`.
WorkArea primary_work_area();

/// Returns when the user has closed the box, and at once when there is no desktop.
void show_error_box(const std::string& title, const std::string& text);

}  // namespace belvora::platform::desktop
