#pragma once

#include <utility>

namespace belvora::platform {

/// Owns something that the system has open for this process. Children never inherit it by accident.
class Handle {
 public:
  Handle() = default;
  explicit Handle(int native) : native_(native) {}
  Handle(Handle&& other) noexcept : native_(other.release()) {}
  Handle& operator=(Handle other) noexcept {
    std::swap(native_, other.native_);
    return *this;
  }
  ~Handle();

  explicit operator bool() const { return native_ >= 0; }
  [[nodiscard]] int native() const { return native_; }
  /// Leaves closing to the caller.
  [[nodiscard]] int release() { return std::exchange(native_, -1); }

 private:
  int native_ = -1;
};

}  // namespace belvora::platform
