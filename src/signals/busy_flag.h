#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "runtime/watched.h"

namespace belvora::signals {

/// Lets one piece of work run at a time. Only its holder can clear it.
class BusyFlag {
  struct Clear {
    void operator()(BusyFlag* flag) const { flag->set_.set(false); }
  };

 public:
  /// Keeps the flag set until it is destroyed or reset.
  using Hold = std::unique_ptr<BusyFlag, Clear>;

  /// Null when somebody else holds it.
  [[nodiscard]] Hold try_take() {
    const bool taken = set_.update([](bool& set) { return !std::exchange(set, true); });
    return Hold(taken ? this : nullptr);
  }
  [[nodiscard]] bool is_set() const { return set_.get(); }
  Task<> wait_until_clear() const { return set_.wait_until(std::logical_not()); }

 private:
  runtime::Watched<bool> set_;
};

}  // namespace belvora::signals
