/*
 * Holds the live list together with the count of stored passes and the time until which somebody
 * counts as watching. All three sit behind one lock, so that publishing can check the count and
 * replace the list in one step. Readers are woken through the revision after the state has
 * changed.
 */
#include "engine/live_results.h"

#include <algorithm>
#include <utility>

namespace belvora::engine {
namespace {

using model::Recommendation;

constexpr std::int64_t kWatchedForMs = 60'000;

bool says_the_same(Recommendation published, const Recommendation& fresh) {
  published.computed_at = fresh.computed_at;
  return published == fresh;
}

}  // namespace

void LiveResults::mark_watched() {
  const std::int64_t until = clock_.now_unix_ms() + kWatchedForMs;
  // The maximum keeps a call with an earlier time from shortening a watch.
  state_.with(
      [&](State& state) { state.watched_until_ms = std::max(state.watched_until_ms, until); });
}

bool LiveResults::is_watched() const {
  return state_.get().watched_until_ms > clock_.now_unix_ms();
}

LiveResults::List LiveResults::latest_results() const {
  return is_watched() ? state_.get().list : nullptr;
}

std::uint64_t LiveResults::passes() const {
  return state_.get().passes;
}

bool LiveResults::publish(std::vector<Recommendation> list, std::uint64_t passes) {
  const List before = state_.get().list;
  if (before && std::ranges::equal(*before, list, says_the_same)) return false;

  const List fresh = std::make_shared<const std::vector<Recommendation>>(std::move(list));
  // A list begun at pass 7 is refused once `forget_live_outputs` has raised the count to 8, so it
  // cannot hide newer stored results.
  const bool published = state_.with([&](State& state) {
    if (state.passes != passes) return false;
    state.list = fresh;
    return true;
  });
  if (published) revision_.bump();
  return published;
}

void LiveResults::forget_live_outputs() {
  const List taken = state_.with([](State& state) {
    ++state.passes;
    return std::exchange(state.list, nullptr);
  });
  if (taken) revision_.bump();
}

void LiveResults::rest() {
  state_.with([](State& state) { return std::exchange(state.list, nullptr); });
}

}  // namespace belvora::engine
