/*
 * Gives the calling thread's stack as text, one frame a line from the innermost outwards, up to 64
 * frames.
 */
#include "platform/stack_trace.h"

#include <array>
#include <cstdlib>
#include <memory>
#include <span>

#include <execinfo.h>

#include "util/text.h"

namespace belvora::platform {

std::string stack_trace() {
  std::array<void*, 64> frames{};
  const int count = backtrace(frames.data(), frames.size());
  // All names share one allocation, so a single free releases them; null means memory ran out.
  const std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames.data(), count),
                                                           std::free);
  return names ? util::join(std::span(names.get(), static_cast<std::size_t>(count)), "\n") : "";
}

}  // namespace belvora::platform
