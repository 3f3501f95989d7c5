#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "config/settings_in_effect.h"
#include "engine/engine.h"
#include "engine/inputs_cache.h"
#include "runtime/task.h"
#include "util/result.h"

/// Keeps `Engine::live()` current while somebody looks at the interface, and stores nothing.
namespace belvora::engine::live {

/// Looks for a change every `least_wait`, or less often when pricing takes long. No failure ends
/// it; it runs until it is cancelled, as `Runtime::shutdown` does.
Task<> live_pricing_loop(Engine& engine, const config::SettingsInEffect& settings,
                         runtime::Duration least_wait = std::chrono::seconds(1));

/// What the loop carries from one computation to the next. For one thread at a time.
class LivePricing {
 public:
  explicit LivePricing(Engine& engine) : engine_(engine), inputs_(engine.context()) {}

  /// Prices every active house, unless nothing has changed that a rule can see. True when that
  /// published new recommendations.
  Result<bool> run_live_pass(const config::Config& settings);

  /// Frees the inputs and the published list.
  void rest();
  [[nodiscard]] bool is_resting() const { return !last_.kept; }

 private:
  /// What the last computation started from.
  struct Basis {
    std::shared_ptr<KeptInputs> kept;
    config::Config settings;
    int hour = 0;
  };

  Engine& engine_;
  InputsCache inputs_;
  Basis last_;
  /// The stored passes that the inputs know of.
  std::uint64_t passes_ = 0;
};

}  // namespace belvora::engine::live
