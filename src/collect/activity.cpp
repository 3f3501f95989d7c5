/*
 * Keeps a collection's progress in one locked record, which writers change in place, and estimates
 * the time left on a copy whenever someone asks.
 */
#include "collect/activity.h"

#include <cmath>

namespace belvora::collect {

Activity ActivityRecord::current(UtcTime now) const {
  constexpr std::uint64_t kFewestForEstimate = 3;
  Activity shown = activity_.get();
  if (shown.reading && shown.since && now > *shown.since && shown.done >= kFewestForEstimate &&
      shown.planned > shown.done) {
    const auto elapsed = static_cast<double>((now - *shown.since).count());
    const auto left = static_cast<double>(shown.planned - shown.done);
    // Takes the remaining searches to be as slow as the ended ones: with 4 of 10 done in an
    // elapsed 60, 6 * 60 / 4 gives 90.
    shown.left_secs = std::llround(left * elapsed / static_cast<double>(shown.done));
  }
  return shown;
}

void ActivityRecord::set_reading_activity(Trigger by, UtcTime now) {
  // Replaces the whole record, which sets the counts back to zero; searches planned before this
  // call would be lost.
  activity_.set({.reading = true, .by = by, .since = now});
}

void ActivityRecord::add_planned(std::uint64_t searches) {
  activity_.with([&](Activity& activity) { activity.planned += searches; });
}

void ActivityRecord::count_search(Date night, bool failed) {
  activity_.with([&](Activity& activity) {
    ++activity.done;
    if (failed) ++activity.failed;
    activity.night = night;
  });
}

void ActivityRecord::end_reading() {
  activity_.with([](Activity& activity) {
    activity.reading = false;
    activity.night.reset();
  });
}

}  // namespace belvora::collect
