/*
 * Reprices the active houses again and again while somebody is watching, and frees its memory once
 * nobody is. Each round runs on a blocking thread and compares inputs, settings and hour with
 * those of the last computation, so that an unchanged state costs little more than a stamp.
 * Results go to the engine's live list, which refuses them if a pass was stored in the meantime.
 */
#include "engine/live/live_pricing.h"

#include <algorithm>

#include "engine/rule/exec/rule_text.h"
#include "logging/log.h"
#include "runtime/blocking.h"

namespace belvora::engine::live {
namespace {

using std::chrono::steady_clock;

/// The wait after a computation, in its own durations: live pricing gets a fifth of the time at
/// most.
constexpr int kPauseFactor = 4;

// Such a rule can give another price although no input has changed, so its presence turns off the
// shortcut in `run_live_pass`.
bool any_rule_reads_clock(const config::Config& settings) {
  return std::ranges::any_of(settings.active_hotels(), [](const config::HotelConfig* house) {
    return rule::exec::reads_clock(house->strategy.sql);
  });
}

// Holding the shared pointer keeps the settings alive while the blocking thread uses them.
// Exceptions and ordinary errors both end in the log, so that the loop goes on.
Task<> price_once(LivePricing& pricing, std::shared_ptr<const config::Config> settings) {
  const auto ran = co_await runtime::catching(
      runtime::blocking([&] { return pricing.run_live_pass(*settings); }));
  if (!ran) {
    BV_WARN("live pricing stopped unexpectedly", {"error", ran.error().text});
  } else if (!*ran) {
    BV_DEBUG("live pricing could not run", {"error", ran->error()});
  }
}

}  // namespace

Task<> live_pricing_loop(Engine& engine, const config::SettingsInEffect& settings,
                         runtime::Duration least_wait) {
  LivePricing pricing(engine);
  for (runtime::Duration wait = least_wait;;) {
    co_await runtime::sleep_for(wait);
    const auto started = steady_clock::now();
    if (engine.live().is_watched()) {
      co_await price_once(pricing, settings.snapshot());
    } else if (!pricing.is_resting()) {
      co_await runtime::blocking([&] { pricing.rest(); });
    }
    // A round of 2 s is followed by a wait of 8 s, thus 2 s in 10. One of 0.1 s would give 0.4 s,
    // and the default minimum of 1 s applies.
    wait = std::max(least_wait, kPauseFactor * (steady_clock::now() - started));
  }
}

Result<bool> LivePricing::run_live_pass(const config::Config& settings) {
  const auto started = steady_clock::now();
  const Context& context = engine_.context();
  // The stamp counts in seconds, and would miss a pass that follows another at once.
  const std::uint64_t passes = engine_.live().passes();
  if (std::exchange(passes_, passes) != passes) inputs_.clear();

  const auto stamp = BV_TRY(read_stamped_inputs(context, settings));
  if (!stamp.data.snapshot_id) return false;
  const auto kept =
      BV_TRY(inputs_.inputs(settings, *stamp.data.snapshot_id, stamp), "loading the live inputs");
  const int hour = context.clock.now_vienna().hour;
  // Comparing pointers is enough: `last_` keeps the old inputs alive, so new ones cannot have the
  // same address.
  const bool fresh_inputs = kept != last_.kept;
  const bool reads_clock = any_rule_reads_clock(settings);
  if (!fresh_inputs && !reads_clock && hour == last_.hour && settings == last_.settings) {
    return false;
  }

  auto outputs =
      compute_outputs(context, settings, kept->inputs,
                      {.hour = hour, .figures = &kept->figures, .situations = &kept->situations});
  last_ = {kept, settings, hour};
  apply_hand_prices(outputs.recommendations, kept->inputs.hand_prices);
  engine_.outcomes().record(settings, std::move(outputs.outcomes));
  // `passes` dates from before the inputs were read. If a pass was stored since, the list is
  // refused and the next round loads new inputs.
  const bool moved = engine_.live().publish(std::move(outputs.recommendations), passes);
  BV_TRACE("live pass", {"ms", rule::milliseconds_since(started)}, {"fresh_inputs", fresh_inputs},
           {"moved", moved}, {"clock", reads_clock});
  return moved;
}

void LivePricing::rest() {
  inputs_.clear();
  last_ = {};
  engine_.live().rest();
  BV_DEBUG("live pricing rests: nobody is looking");
}

}  // namespace belvora::engine::live
