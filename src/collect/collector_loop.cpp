/*
 * Runs the collector's errands round after round and sleeps in between for as long as the last
 * round asked. The flag `collection_running` keeps the errands apart from collections: re-pricing
 * and the timer's sync are skipped while it is set, and taking kept reads holds it for its own
 * duration. The timer's sync is spawned as a separate task, so shutting down means waiting for
 * that flag to clear as well as ending the loop.
 */
#include "collect/collector_loop.h"

#include <utility>

#include "collect/kept_reads.h"
#include "collect/run.h"
#include "collect/schedule.h"
#include "config/computer.h"
#include "config/settings_in_effect.h"
#include "logging/log.h"
#include "runtime/blocking.h"
#include "runtime/runtime.h"
#include "signals/signals.h"
#include "store/last_sync.h"

namespace belvora::collect {
namespace {

using SteadyClock = std::chrono::steady_clock;

Task<> tick(Context& context) {
  // Another collection can start between the check in `do_errands` and this task's first step, so
  // being turned away here is normal.
  if (!co_await sync(context, Trigger::kAuto)) {
    BV_INFO("a collection was already running; the sync on its own waits for the next tick");
  }
}

class Loop {
 public:
  explicit Loop(Context& context) : context_(context), signals_(context.signals) {}

  Task<> run() {
    while (true) {
      // The timer must outlive a bug in one of its errands.
      const auto done = co_await runtime::catching(do_errands());
      if (!done) BV_ERROR("the collector's round failed", {"error", done.error().text});
      // A failed round gives no time of its own and sleeps for a full tick, so a lasting fault
      // does not make the loop spin.
      co_await runtime::sleep_for(done.value_or(context_.timings.tick));
    }
  }

 private:
  /// Gives the time until the next ones.
  Task<std::chrono::milliseconds> do_errands() {
    const auto settings = context_.settings.snapshot();
    const auto fingerprint = rules_fingerprint(settings->hotels, context_.clock.now_vienna().hour);
    co_await reprice_if_changed(fingerprint);
    if (!config::is_reading_computer(*settings, context_.computer.machine)) {
      co_await take_kept_if_due();
    }

    // Asked first, because a sync that ends in between would be missing from `last`.
    const bool idle = may_sync();
    const config::CollectionConfig& timer = settings->collection;
    const auto last =
        co_await runtime::blocking([&] { return store::read_last_sync(context_.store); });
    const std::int64_t now = context_.clock.now_unix();
    const auto due = model::next_due(timer.auto_sync_minutes, timer.auto_sync, last, now);
    if (due && *due <= now && idle) {
      BV_INFO("syncing on its own", {"every_minutes", timer.auto_sync_minutes});
      runtime::Runtime* runtime = co_await runtime::Runtime::current();
      // Spawned and not awaited, as the loop must go on with its rounds during a long collection.
      runtime->spawn("auto-sync", tick(context_));
    }
    co_return loop_wait(context_.clock.now(), !fingerprint.empty(), due, context_.timings.tick);
  }

  Task<> reprice_if_changed(const std::string& fingerprint) {
    // Leaves before `last_fingerprint_` is touched, so a rule changed during a collection is still
    // noticed in the first round after it.
    if (signals_.collection_running.is_set()) co_return;
    const auto before = std::exchange(last_fingerprint_, fingerprint);
    // The first round has nothing to compare with and only remembers the fingerprint.
    if (before && *before != fingerprint) {
      co_await runtime::blocking([&] { reprice_snapshot(context_); });
    }
  }

  Task<> take_kept_if_due() {
    const auto now = SteadyClock::now();
    if (last_take_ && now - *last_take_ < context_.timings.tick) co_return;
    // Set before the flag is tried, so an attempt that finds a collection running also waits a
    // tick for the next. Rounds themselves can follow each other faster than that.
    last_take_ = now;
    auto running = signals_.collection_running.try_take();
    if (!running) co_return;

    Job job(context_, signals_.stop.mark());
    // The site is closed whether or not taking the reads succeeded, and before `job` goes out of
    // scope.
    const auto taken = co_await runtime::finally(take_kept(job), job.site.close());
    if (!taken) {
      BV_DEBUG("what the reading computer kept could not be taken now", {"error", taken.error()});
    }
    // A sync that was asked for meanwhile has marked the activity and then given up.
    context_.activity.end_reading();
    // Given back before the status is worked out from the signals, so that this errand's own hold
    // on the flag no longer counts as a collection.
    running.reset();
    if (signals_.status.current().collecting) {
      co_await runtime::blocking([&] { recompute_status(context_); });
    }
  }

  // The first sync waits from the making of the loop, measured on the steady clock, so setting the
  // computer's time does not shift it.
  [[nodiscard]] bool may_sync() const {
    return SteadyClock::now() - started_ >= context_.timings.first_sync &&
           !signals_.collection_running.is_set() && !signals_.transfer_busy.is_set() &&
           !signals_.update_under_way;
  }

  Context& context_;
  signals::Signals& signals_;
  SteadyClock::time_point started_ = SteadyClock::now();
  std::optional<SteadyClock::time_point> last_take_;
  std::optional<std::string> last_fingerprint_;
};

Task<> await_collection(const signals::Signals& signals) {
  co_await signals.collection_running.wait_until_clear();
  BV_INFO("collector stopped");
}

}  // namespace

Task<> collector_loop(Context& context) {
  Loop loop(context);
  // The wait also follows a cancelled `run`, which has no return of its own.
  co_await runtime::finally(loop.run(), await_collection(context.signals));
}

}  // namespace belvora::collect
