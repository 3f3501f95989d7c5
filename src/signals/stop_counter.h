#pragma once

#include <atomic>
#include <cstdint>

#include "signals/revision.h"

namespace belvora::signals {

/// Tells one piece of work whether the user has pressed stop since it began.
class StopMark {
 public:
  [[nodiscard]] bool asked() const { return stops_->value() != seen_; }
  /// Ends when a stop is asked: the limit for `runtime::until`.
  Task<> stop_asked() const { return stops_->changed_from(seen_); }

 private:
  friend class StopCounter;
  explicit StopMark(const Revision& stops) : stops_(&stops), seen_(stops.value()) {}

  const Revision* stops_;
  std::uint64_t seen_;
};

/// The user's stop button. A stop concerns the work under way, never work begun after it.
class StopCounter {
 public:
  void ask() { stops_.bump(); }

  /// For work that has yet to get its turn.
  [[nodiscard]] StopMark mark() const { return StopMark(stops_); }

  /// For a collection, transfer or link check that begins now.
  StopMark begin_work() {
    const StopMark begun = mark();
    work_mark_ = begun.seen_;
    return begun;
  }

  /// Whether a stop was asked since the last `begin_work`.
  [[nodiscard]] bool asked_since_work_began() const { return stops_.value() != work_mark_; }

 private:
  Revision stops_;
  std::atomic<std::uint64_t> work_mark_ = 0;
};

}  // namespace belvora::signals
