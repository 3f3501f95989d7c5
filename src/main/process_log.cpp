/*
 * Holds the guard that keeps logging alive, and a terminate handler that makes a last record. On a
 * panic the record is made first, then logging is stopped, then the earlier handler runs.
 */
#include "main/process_log.h"

#include <cstdlib>
#include <exception>
#include <optional>

#include "logging/files.h"
#include "logging/log.h"
#include "platform/stack_trace.h"
#include "runtime/task.h"
#include "util/locked.h"

namespace belvora::main {
namespace {

// Global, because the panic hook takes no arguments.
const util::SystemClock kLogClock;
util::Locked<std::optional<logging::LogGuard>> log_guard;
std::terminate_handler earlier_hook = std::abort;

void panic_hook() {
  // Null when `std::terminate` was called without an exception in flight.
  const std::exception_ptr bug = std::current_exception();
  BV_ERROR("PANIC", {"panic", bug ? runtime::describe(bug) : "std::terminate was called"},
           {"backtrace", platform::stack_trace()});
  // Must come before the earlier hook, which may abort without running any destructors.
  stop_logging();
  earlier_hook();
}

}  // namespace

void start_logging(const std::filesystem::path& logs) {
  if (auto guard = logging::init(logs, kLogClock)) {
    log_guard.with([&](auto& held) { held.emplace(*std::move(guard)); });
  } else {
    fmt::print(stderr, "belvora: could not initialise logging: {}\n", guard.error().chain());
  }
}

void stop_logging() {
  log_guard.with([](auto& held) { held.reset(); });
}

void install_panic_hook() {
  // Call this once: a second call would store `panic_hook` as its own earlier hook.
  earlier_hook = std::set_terminate(panic_hook);
}

}  // namespace belvora::main
