#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "util/result.h"

namespace belvora::platform::desktop {

struct MenuEntry {
  enum class Kind { kPlain, kCheck, kSeparator };

  Kind kind = Kind::kPlain;
  std::string label;
  bool enabled = true;
  bool checked = false;
};

/// An icon with a tooltip and a menu in the desktop's tray. It shows whenever the desktop has a
/// tray, also one that starts or restarts later. A process has one at a time.
class TrayItem {
 public:
  struct Options {
    /// Lets the desktop remember the user's choices for the icon.
    std::string id;
    std::string title;
    Image icon;
    std::string tooltip;
    std::vector<MenuEntry> menu;
    /// A click with the left button.
    std::function<void()> on_click;
    /// Gets the entry's place in `menu`. A check mark changes only by `set_entry`.
    std::function<void(std::size_t)> on_chosen;
  };

  /// Fails outside a desktop session.
  static Result<std::unique_ptr<TrayItem>> create(Options options);
  ~TrayItem();

  Result<> set_icon(Image icon);
  Result<> set_tooltip(std::string tooltip);

  [[nodiscard]] const MenuEntry& entry(std::size_t place) const;
  /// The kind stays the same.
  void set_entry(std::size_t place, MenuEntry entry);

 private:
  struct Impl;
  explicit TrayItem(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace belvora::platform::desktop
