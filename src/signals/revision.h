#pragma once

#include <cstdint>

#include "runtime/watched.h"

namespace belvora::signals {

/// A counter that says "something changed" to whoever waits on it or keys a cache on it.
class Revision {
 public:
  using Receiver = runtime::Watched<std::uint64_t>::Receiver;

  void bump() {
    count_.update([](std::uint64_t& count) {
      ++count;
      return true;
    });
  }
  [[nodiscard]] std::uint64_t value() const { return count_.get(); }
  [[nodiscard]] Receiver subscribe() const { return count_.subscribe(); }

  /// Ends as soon as the value is not `seen`.
  Task<> changed_from(std::uint64_t seen) const {
    return count_.wait_until([seen](std::uint64_t count) { return count != seen; });
  }
  /// Ends as soon as the value is greater than `seen`.
  Task<> rose_above(std::uint64_t seen) const {
    return count_.wait_until([seen](std::uint64_t count) { return count > seen; });
  }

 private:
  runtime::Watched<std::uint64_t> count_;
};

}  // namespace belvora::signals
