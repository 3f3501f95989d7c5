#pragma once

#include <string>
#include <vector>

#include "platform/process.h"

namespace belvora::test {

/// A server that names its address once it is ready, and runs while this lives.
class DesktopService {
 public:
  /// An X display of 1600 by 1000 pixels without a window manager; its address is for DISPLAY.
  static DesktopService display();
  /// Its address is for DBUS_SESSION_BUS_ADDRESS.
  static DesktopService session_bus();

  [[nodiscard]] const std::string& address() const { return address_; }

 private:
  DesktopService(std::string_view program, std::vector<std::string> arguments, std::string prefix);

  platform::Job job_;
  platform::Child server_;
  platform::Channel output_;
  std::string address_;
};

/// What xdotool prints for `arguments` on `display`.
std::string xdotool(const DesktopService& display, std::vector<std::string> arguments);

}  // namespace belvora::test
