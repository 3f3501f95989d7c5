#pragma once

#include <cstdint>
#include <optional>

#include "json/fields.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/locked.h"
#include "util/words.h"

namespace belvora::collect {

/// What started a collection: the user, the timer, or the user with chosen nights.
enum class Trigger : std::uint8_t { kHand, kAuto, kNight };
constexpr auto enum_words(Trigger) {
  return util::words("hand", "auto", "night");
}

/// How far the collection under way has come, or how far the last one came.
struct Activity {
  bool reading = false;
  std::optional<Trigger> by;
  std::optional<UtcTime> since;
  /// Searches: planned, ended, and ended with an error.
  std::uint64_t planned = 0;
  std::uint64_t done = 0;
  std::uint64_t failed = 0;
  /// Of the search that ended last.
  std::optional<Date> night;
  /// An estimate, once three searches have ended.
  std::optional<std::uint64_t> left_secs;

  bool operator==(const Activity&) const = default;

  static constexpr auto fields() {
    using json::field;
    using A = Activity;
    return json::record("Activity", field("reading", &A::reading), field("by", &A::by),
                        field("since", &A::since), field("planned", &A::planned),
                        field("done", &A::done), field("failed", &A::failed),
                        field("night", &A::night), field("left_secs", &A::left_secs));
  }
};

/// The activity as runs write it and routes read it. Any thread may use it.
class ActivityRecord {
 public:
  /// With `left_secs` estimated for `now`.
  [[nodiscard]] Activity current(UtcTime now) const;

  /// Starts the record afresh.
  void set_reading_activity(Trigger by, UtcTime now);
  void add_planned(std::uint64_t searches);
  void count_search(Date night, bool failed);
  /// The trigger, the start and the counts stay on show.
  void end_reading();

 private:
  util::Locked<Activity> activity_;
};

}  // namespace belvora::collect
