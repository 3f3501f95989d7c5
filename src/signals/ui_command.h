#pragma once

#include <cstdint>

#include "runtime/channel.h"
#include "util/words.h"

namespace belvora::signals {

/// What other threads ask of the event loop, which owns the windows.
enum class UiCommand : std::uint8_t {
  kShowSidebar,
  kShowDashboard,
  kToggle,
  kHide,
  /// Collect now.
  kRefresh,
  kQuit,
  kThemeDark,
  kThemeLight,
};

constexpr auto enum_words(UiCommand) {
  return util::words("sidebar", "dashboard", "toggle", "hide", "refresh", "quit", "theme_dark",
                     "theme_light");
}

/// From the local API to the event loop, which closes it when it ends.
class UiCommands : public runtime::Channel<UiCommand> {
 public:
  UiCommands() : Channel(32) {}
};

}  // namespace belvora::signals
