#pragma once

#include <array>
#include <chrono>

#include "runtime/task.h"

namespace belvora::browser::cdp {

/// How an installed browser is started and how long it is waited for.
struct StartOptions {
  /// Without a display the browser is headless anyway.
  bool headless = false;

  /// Before the second and the third attempt.
  std::array<runtime::Duration, 2> retry_pauses{std::chrono::milliseconds(1500),
                                                std::chrono::seconds(4)};
  runtime::Duration last_resort_pause = std::chrono::seconds(2);
  /// For a launched browser to publish its endpoint.
  runtime::Duration endpoint_wait = std::chrono::seconds(30);
  /// For another browser to do so after the launched one has exited.
  runtime::Duration hand_over_wait = std::chrono::seconds(6);
  /// For a browser to exit after it was asked to.
  runtime::Duration exit_wait = std::chrono::seconds(5);
};

}  // namespace belvora::browser::cdp
