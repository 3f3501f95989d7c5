/*
 * Exchanges the shared settings with the platform in passes: each takes one snapshot, sends its
 * pending change or asks for news, and commits what the answer makes of the snapshot's `kept`.
 * `sync_loop` repeats passes for as long as it runs, and `confirm_before_reading` makes one
 * attempt with a time limit. A commit hands over the snapshot that the pass began with along with
 * the new state.
 */
#include "shared/exchange.h"

#include <algorithm>

#include "logging/log.h"
#include "runtime/blocking.h"
#include "shared/state.h"
#include "util/version.h"

namespace belvora::shared {
namespace {

using cloud::Outcome;
using cloud::PlatformError;

// The most passes of `exchange_once`; in `sync_loop`, the most repeats that follow a pass without
// a pause.
constexpr int kMostPassesInARow = 4;

// `next` runs inside the caught call too, so a failure in it or in the commit is logged here and
// the pass still counts as a success.
Task<> commit_in_background(SettingsService& service, const State& asked_on,
                            std::function<Applied()> next) {
  const auto done = co_await runtime::catching(
      runtime::blocking([&] { service.commit_exchange(asked_on, next()); }));
  if (!done) BV_ERROR("the platform's answer was not committed", {"error", done.error().text});
}

// Reads the pending change of `state` unchecked and refers to `state` across suspensions.
// `exchange_pass` therefore calls it only for an unsent change and holds the snapshot until it is
// done.
Task<Outcome<>> send_change(SettingsService& service, const State& state) {
  const Surroundings& around = service.surroundings();
  const Kept& kept = state.kept;
  const std::string by = fmt::format("{} · {}", around.computer_name, kVersion);
  cloud::SaveSettings save{state.base_id(), kept.pending->doc, kept.pending->edited_at, by};
  auto answer = BV_CO_TRY(co_await cloud::save_settings(around.platform, std::move(save)));
  service.set_phase(Phase::kAnswered);
  co_await commit_in_background(service, state, [&] {
    if (const auto* saved = std::get_if<cloud::Saved>(&answer)) {
      BV_INFO("settings saved for every computer", {"rev", saved->rev});
      return Applied{.kept = accept_saved(kept, *saved, by)};
    }
    BV_DEBUG("another computer saved first; this computer's change is carried onto theirs");
    return apply_answer(kept, std::get<cloud::SettingsAnswer>(std::move(answer)), state.drafts());
  });
  co_return Outcome<>();
}

Task<Outcome<>> ask_for_news(SettingsService& service, const State& state) {
  // A save that this version could not read counts as seen, so its id is named before the base's.
  const auto have = state.unreadable ? state.unreadable : state.base_id();
  auto answer = BV_CO_TRY(co_await cloud::fetch_settings(service.surroundings().platform, have));
  service.set_phase(Phase::kAnswered);
  if (answer) {
    co_await commit_in_background(service, state, [&] {
      return apply_answer(state.kept, *std::move(answer), state.drafts());
    });
  }
  co_return Outcome<>();
}

/// Reports the `misses`-th failure in a row, and gives the pause before the next try.
runtime::Duration note_miss(SettingsService& service, const PlatformError& error,
                            std::uint32_t misses) {
  if (misses == 1) {
    BV_WARN("the shared settings could not be exchanged; trying again", {"error", error.text});
  } else {
    BV_DEBUG("the shared settings could not be exchanged", {"error", error.text},
             {"misses", misses});
  }
  service.set_phase(Phase::kOffline);
  const Timings& timings = service.surroundings().timings;
  if (error.kind == PlatformError::Kind::kUnauthorised) return timings.after_unauthorised;
  // The pause doubles up to sixteen times `first_retry`, and `interval` caps it: the third miss
  // shifts by 2 and gives four times `first_retry`. `misses` must start at 1, since 0 would wrap
  // around in the subtraction.
  return std::min(timings.interval, timings.first_retry * (1 << std::min(misses - 1, 4U)));
}

}  // namespace

Task<Outcome<>> exchange_pass(SettingsService& service) {
  const auto state = service.snapshot();
  if (state->has_unsent_change()) co_return co_await send_change(service, *state);
  co_return co_await ask_for_news(service, *state);
}

Task<Outcome<>> exchange_once(SettingsService& service) {
  for (int pass = 0; pass < kMostPassesInARow; ++pass) {
    BV_CO_TRY(co_await exchange_pass(service));
    // When another computer saved first, what is left of the change is pending on top of theirs
    // and takes another pass to send.
    if (!service.snapshot()->has_unsent_change()) break;
  }
  co_return Outcome<>();
}

Task<> sync_loop(SettingsService& service) {
  const Timings& timings = service.surroundings().timings;
  std::uint32_t misses = 0;
  int repeats = 0;
  while (true) {
    const Outcome<> outcome = co_await exchange_pass(service);
    runtime::Duration pause = timings.interval;
    if (outcome) {
      misses = 0;
      if (service.snapshot()->has_unsent_change() && repeats++ < kMostPassesInARow) continue;
      repeats = 0;
    } else if (outcome.error().kind == PlatformError::Kind::kNoCredential) {
      service.set_phase(Phase::kLocal);
      pause = timings.without_credential;
    } else {
      pause = note_miss(service, outcome.error(), ++misses);
    }
    // A notification of `wake` ends the pause early, so a new change need not wait out the
    // interval.
    co_await runtime::with_timeout(pause, service.wake().wait());
  }
}

Task<> confirm_before_reading(SettingsService& service) {
  const auto outcome = co_await runtime::with_timeout(service.surroundings().timings.confirmation,
                                                      exchange_once(service));
  if (!outcome) {
    BV_DEBUG("the settings were not confirmed in time; those at hand are used");
  } else if (!*outcome) {
    BV_DEBUG("the settings could not be confirmed before reading; those at hand are used",
             {"error", outcome->error().text});
  }
  // A change may still be unsent after a timeout, a failure or the last pass allowed; the
  // notification leaves it to `sync_loop`.
  if (service.snapshot()->has_unsent_change()) service.wake().notify();
}

}  // namespace belvora::shared
