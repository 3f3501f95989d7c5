#pragma once

#include <chrono>

#include "runtime/task.h"

namespace belvora::pms::gastrix {

struct Waits {
  runtime::Duration navigation = std::chrono::seconds(30);
  /// For a script that only looks at the visible page.
  runtime::Duration page_script = std::chrono::seconds(15);
  /// For a script that fetches pages.
  runtime::Duration fetching_script = std::chrono::seconds(120);
  /// From the click on the login form to the signed-in page, and between two looks for it.
  runtime::Duration sign_in = std::chrono::seconds(30);
  runtime::Duration sign_in_poll = std::chrono::milliseconds(400);
  /// For a probed page's own scripts to finish.
  runtime::Duration probe_pause = std::chrono::milliseconds(800);
};

}  // namespace belvora::pms::gastrix
