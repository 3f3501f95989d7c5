#pragma once

#include <cstdint>
#include <mutex>
#include <utility>

#include "runtime/condition.h"

namespace belvora::runtime {

/// A value that any thread reads and replaces, and whose changes tasks can wait for.
template <typename T>
class Watched {
 public:
  /// Sees one change for any number made since it last looked. Used by one task.
  class Receiver {
   public:
    /// The value after the next change.
    Task<T> changed() {
      co_await watched_->changed_.wait_until([this] { return has_changed(); });
      co_return take();
    }
    [[nodiscard]] bool has_changed() const {
      std::lock_guard lock(watched_->mutex_);
      return watched_->version_ != seen_;
    }
    /// The current value, which now counts as seen.
    T take() {
      std::lock_guard lock(watched_->mutex_);
      seen_ = watched_->version_;
      return watched_->value_;
    }

   private:
    friend Watched;
    Receiver(const Watched& watched, std::uint64_t seen) : watched_(&watched), seen_(seen) {}

    const Watched* watched_;
    std::uint64_t seen_;
  };

  Watched() = default;
  explicit Watched(T value) : value_(std::move(value)) {}

  [[nodiscard]] T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }

  void set(T value) {
    update([&](T& held) {
      held = std::move(value);
      return true;
    });
  }

  /// Calls `change` with the value under its lock; it returns whether it changed anything, and so
  /// does this.
  bool update(auto&& change) {
    std::lock_guard lock(mutex_);
    if (!change(value_)) return false;
    ++version_;
    changed_.notify_all();
    return true;
  }

  /// A receiver that has seen the current value.
  [[nodiscard]] Receiver subscribe() const {
    std::lock_guard lock(mutex_);
    return Receiver(*this, version_);
  }

  /// Ends as soon as `test` holds for the value, which may be at once.
  template <typename Test>
  Task<> wait_until(Test test) const {
    return changed_.wait_until([this, test] {
      std::lock_guard lock(mutex_);
      return test(value_);
    });
  }

 private:
  mutable std::mutex mutex_;
  mutable Condition changed_;
  T value_{};
  std::uint64_t version_ = 0;
};

}  // namespace belvora::runtime
