/*
 * Carries events from any thread to the main one, as closures that call the handler there.
 */
#include "main/event_loop.h"

#include "logging/log.h"

namespace belvora::main {

bool EventLoop::post_event(UiEvent event) {
  const bool posted = loop_.post([this, event = std::move(event)] { handler_(event); });
  if (!posted) BV_LOG(kDebug, "belvora::ui", "ui event dropped: the event loop has closed");
  return posted;
}

void EventLoop::run(std::function<void(const UiEvent&)> handler) {
  // Must precede `loop_.run()`: closures posted earlier read `handler_` only when they run.
  handler_ = std::move(handler);
  loop_.run();
}

}  // namespace belvora::main
