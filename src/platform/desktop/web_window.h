#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/desktop/display.h"
#include "platform/image.h"

namespace belvora::platform::desktop {

struct Look {
  bool dark = false;
  /// Shown until the page has painted.
  Colour background;
};

/// A window that shows the pages of one origin, and refuses every other in any frame. Those pages
/// may use the clipboard. It has nothing of a browser: no menu, no zoom, no developer tools.
class WebWindow {
 public:
  struct Options {
    std::string title;
    Image icon;
    Rect rect;
    Look look;
    /// For the pages' storage and cache.
    std::filesystem::path data_folder;
    /// Such as "http://127.0.0.1:8000".
    std::string origin;
    std::string start_address;
    /// Runs in every page before the page's own scripts.
    std::string script;
    /// Gets what a page passes to `window.ipc.postMessage`.
    std::function<void(std::string_view)> on_message;
    std::function<void()> on_scale_changed;
  };

  /// After `open_display`. The window starts hidden, and closing it only hides it.
  explicit WebWindow(Options options);
  ~WebWindow();

  /// Also restores the window and brings it to the front.
  void show();
  void hide();
  /// True also while minimised.
  [[nodiscard]] bool is_visible() const;

  /// The position of the frame and the size of what is inside it.
  void place(const Rect& rect);
  void set_look(const Look& look);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace belvora::platform::desktop
