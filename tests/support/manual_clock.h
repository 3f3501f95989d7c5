/*
 * Keeps a settable time in an atomic, so code on other threads may read it while a test moves it.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <string_view>

#include "util/clock.h"

namespace belvora::test {

/// A clock that moves only when it is told to.
class ManualClock final : public util::Clock {
 public:
  explicit ManualClock(std::string_view rfc3339 = "2026-03-02T09:00:00Z") { set(rfc3339); }

  void set(std::string_view rfc3339) { now_ = util::parse_rfc3339(rfc3339).value(); }
  // Load and store are two steps, so one thread at a time must advance.
  void advance(std::chrono::system_clock::duration span) { now_ = now_.load() + span; }

  [[nodiscard]] std::chrono::system_clock::time_point now_precise() const override { return now_; }

 private:
  std::atomic<std::chrono::system_clock::time_point> now_;
};

}  // namespace belvora::test
