#pragma once

namespace belvora::main {

class EventLoop;
struct Services;

/// Starts the background work, which lasts until the runtime shuts down.
void spawn_tasks(Services& services, EventLoop& events);

}  // namespace belvora::main
