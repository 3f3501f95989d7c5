#pragma once

#include <mutex>
#include <utility>

namespace belvora::util {

/// A value that can be reached only under its lock.
template <typename T>
class Locked {
 public:
  Locked() = default;
  explicit Locked(T value) : value_(std::move(value)) {}

  [[nodiscard]] T get() const {
    return with([](const T& value) { return value; });
  }
  void set(T value) {
    with([&](T& held) { held = std::move(value); });
  }

  /// Calls `use` with the value and returns what it returns.
  auto with(auto&& use) {
    std::lock_guard lock(mutex_);
    return use(value_);
  }
  auto with(auto&& use) const {
    std::lock_guard lock(mutex_);
    return use(value_);
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
};

}  // namespace belvora::util
