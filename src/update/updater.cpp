/*
 * Runs the schedule of release checks and keeps the status that others display. check_loop sleeps
 * until a check is due or wake_ is notified, then check asks the platform off the coroutine and
 * passes the outcome to note_release or note_failure. Their edits of the shared state go through
 * change, which also announces them. An install in progress has priority: the loop starts no check
 * during it, and a late answer leaves its phase alone.
 */
#include "update/updater.h"

#include <algorithm>

#include "logging/log.h"
#include "net/address.h"

namespace belvora::update {
namespace {

using Stopwatch = std::chrono::steady_clock;

// Only for log texts; names the first address even if several were asked.
std::string host_of(const std::vector<std::string>& base_urls) {
  const auto address = base_urls.empty() ? std::nullopt : net::parse_address(base_urls.front());
  return address ? address->host : "the platform";
}

}  // namespace

void Updater::State::offer(std::optional<Release> offered) {
  release = std::move(offered);
  // Without a release, an empty manifest stands in, so the same assignments below clear the
  // version, notes, date and size of an earlier offer.
  const Manifest manifest = release ? release->manifest : Manifest();
  const auto unless_empty = [](const std::string& text) {
    return text.empty() ? std::nullopt : std::optional(text);
  };
  status.phase = release ? UpdatePhase::kAvailable : UpdatePhase::kCurrent;
  status.message.reset();
  status.version = unless_empty(manifest.version);
  status.notes = manifest.notes;
  status.published = unless_empty(manifest.published);
  status.total = manifest.bytes;
}

// The status reads from installation_, not from the parameter, which has been moved from by then.
// This relies on installation_ being declared before state_.
Updater::Updater(Context context, Installation installation, Waits waits)
    : context_(std::move(context)),
      installation_(std::move(installation)),
      waits_(waits),
      state_({.status = {.current = installation_.build.version,
                         .updated_from = installation_.updated_from,
                         .installable = installation_.installable}}) {}

// Bumps after the edit, so that whoever reacts to the revision finds the new state.
void Updater::change(const std::function<void(State&)>& edit) {
  state_.with(edit);
  changed_.bump();
}

void Updater::wake() {
  wake_.notify();
}

void Updater::request_check() {
  // Set before the wake-up, so that the loop sees the request when it runs.
  check_requested_ = true;
  wake();
}

void Updater::dashboard_opened() {
  change([](State& state) { ++state.status.opened; });
  wake();
}

Task<> Updater::check_loop() {
  if (!installation_.build.publisher) co_return;
  std::size_t failures = 0;
  std::optional<Stopwatch::time_point> last_attempt;
  auto due = Stopwatch::now() + waits_.first_check;
  while (true) {
    // Rounded up, so that a remainder below a millisecond doesn't become a wait of zero and end
    // before `due`.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Stopwatch::now());
    change([&](State& state) {
      state.status.next_check_ms = context_.clock.now_unix_ms() + wait.count();
    });
    const bool woken = co_await runtime::with_timeout(wait, wake_.wait());

    // Leaves check_requested_ set, so a request made during an install is still honoured on a
    // later turn.
    if (is_installing(status_view().phase)) {
      due = Stopwatch::now() + waits_.between_checks;
      continue;
    }
    const bool requested = check_requested_.exchange(false);
    const bool resting = last_attempt && Stopwatch::now() - *last_attempt < waits_.rest;
    // Only a plain wake-up is held back by the rest, and `due` stays as it was. A timeout must
    // pass: the first retry comes after 30 seconds, within the 60 seconds of rest.
    if (woken && !requested && resting) continue;

    last_attempt = Stopwatch::now();
    // Capped at the table's length, so the index below stays valid: the first failure waits
    // after_failures[0], 30 seconds, and the sixth and later ones wait 1800.
    failures = co_await check() ? 0 : std::min(failures + 1, waits_.after_failures.size());
    due = Stopwatch::now() +
          (failures == 0 ? waits_.between_checks : waits_.after_failures[failures - 1]);
  }
}

Task<bool> Updater::check() {
  const auto outcome = co_await runtime::catching(runtime::blocking([this](std::stop_token stop) {
    // The publisher can be dereferenced because check_loop ends at once without one.
    auto release = fetch_release_manifest(context_.base_urls, *installation_.build.publisher, stop);
    runtime::throw_if_stopped(stop);
    return release;
  }));
  // Two layers can fail: the outer one holds what was thrown, the inner one the error that
  // fetch_release_manifest returned.
  if (!outcome || !*outcome) {
    note_failure(outcome ? outcome->error().chain() : outcome.error().text);
    co_return false;
  }
  note_release(**outcome);
  co_return true;
}

void Updater::note_failure(const std::string& error) {
  bool is_first = false;
  change([&](State& state) {
    // Only the first failure in a row sets the time and logs a warning; later ones update the
    // error and log at info level. note_release clears the time, which starts a new row.
    is_first = !state.status.failing_since_ms;
    if (is_first) state.status.failing_since_ms = context_.clock.now_unix_ms();
    state.status.error = error;
  });
  if (is_first) {
    BV_WARN(fmt::format("could not ask {} for the release manifest; asking again soon",
                        host_of(context_.base_urls)),
            {"error", logging::Display{error}});
  } else {
    BV_INFO("still no release manifest", {"error", logging::Display{error}});
  }
}

void Updater::note_release(const Release& release) {
  const std::string& version = release.manifest.version;
  bool announce = false;
  change([&](State& state) {
    state.status.checked_ms = context_.clock.now_unix_ms();
    state.status.error.reset();
    state.status.failing_since_ms.reset();
    // An install may have begun while the platform was being asked.
    if (is_installing(state.status.phase)) return;
    if (is_newer(version, state.status.current)) {
      // Compared before offer overwrites the version, so finding the same release again every two
      // hours doesn't open the dashboard each time.
      announce = state.status.version != version;
      state.offer(release);
    } else if (state.status.phase != UpdatePhase::kFailed) {
      state.offer(std::nullopt);
    }
  });
  if (announce) {
    BV_INFO("a newer version is available; the window says so", {"version", version});
    // Called outside the edit, since a callback that led to dashboard_opened would otherwise
    // change the state from within a change.
    context_.show_dashboard();
  }
}

}  // namespace belvora::update
