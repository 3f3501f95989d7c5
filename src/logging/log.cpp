#include "logging/log.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace belvora::logging {
namespace {

struct Logger {
  std::atomic<Level> least = Level::kOff;
  std::shared_mutex mutex;
  std::shared_ptr<Sink> sink;
};

Logger& logger() {
  // Never destroyed: a detached thread may still log while the process ends.
  static auto* const instance = new Logger;
  return *instance;
}

}  // namespace

bool install_sink(std::shared_ptr<Sink> sink, Level least) {
  std::unique_lock lock(logger().mutex);
  if (logger().sink) return false;
  logger().sink = std::move(sink);
  logger().least = least;
  return true;
}

void remove_sink() {
  logger().least = Level::kOff;
  std::unique_lock lock(logger().mutex);
  logger().sink.reset();
}

bool enabled(Level level, std::string_view target) {
  if (level < logger().least.load(std::memory_order_relaxed)) return false;
  std::shared_lock lock(logger().mutex);
  return logger().sink && logger().sink->wants(level, target);
}

void emit(Level level, std::string_view target, std::string_view message,
          std::initializer_list<Field> fields) {
  std::string text(message);
  for (const Field& field : fields) text += fmt::format(" {}={}", field.name, field.text);
  // Outside text in an error must not be able to forge a line of its own.
  std::ranges::replace_if(text, [](unsigned char c) { return c < ' '; }, ' ');

  std::shared_lock lock(logger().mutex);
  if (logger().sink) logger().sink->write(level, target, text);
}

}  // namespace belvora::logging
