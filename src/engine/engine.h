#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/settings_in_effect.h"
#include "engine/context.h"
#include "engine/live_results.h"
#include "engine/rule_outcomes.h"
#include "engine/rule_preview.h"
#include "model/reads.h"
#include "model/recommendation.h"
#include "runtime/turns.h"
#include "util/result.h"

namespace belvora::engine {

class InputsCache;

/// Turns the stored market into prices. Start-up builds one. Any thread may use it, but whatever
/// returns a `Result` blocks. Settings that are handed in are settled.
class Engine {
 public:
  /// All three outlive it.
  Engine(store::Store& store, const util::Clock& clock, const market::Town& town);
  ~Engine();

  /// Prices every active house and stores the results under `snapshot_id` in place of the previous
  /// pass's, all or nothing. Without any market it succeeds and leaves them. Passes run one at a
  /// time, in the order of the calls. Bumping the change revision is the caller's part.
  Result<> run_pass(const config::Config& settings, std::int64_t snapshot_id);
  /// `run_pass` on the newest snapshot; nothing before the first collection.
  Result<> reprice_latest(const config::Config& settings);
  /// The same with the settings that are in effect when its turn comes, so that it can never undo a
  /// newer change.
  Result<> reprice_latest(const config::SettingsInEffect& settings);

  /// What the rules need to have read, merged, for the horizon and `nights`, whose reads so far do
  /// not count. Stores no price. `snapshot_id` is 0 before the first collection.
  Result<std::vector<model::ReadNeed>> probe_needs(const config::Config& settings,
                                                   std::int64_t snapshot_id,
                                                   std::span<const Date> nights) const;

  /// What `rule` would make of a house, active or not. A rule that does not run is no failure: the
  /// preview holds its errors.
  Result<RulePreview> preview_rule(const config::Config& settings, std::string_view house_key,
                                   std::string rule);
  /// What the house's rule sees at this moment: Markdown that goes directly after the manual of the
  /// rule language.
  Result<std::string> describe_property(const config::Config& settings,
                                        std::string_view house_key) const;

  /// The live recommendations while there are some, else those of the stored pass. In no order.
  [[nodiscard]] Result<std::vector<model::Recommendation>> current_recommendations_cached() const;

  [[nodiscard]] LiveResults& live() { return live_; }
  [[nodiscard]] RuleOutcomes& outcomes() { return outcomes_; }
  [[nodiscard]] const Context& context() const { return context_; }

 private:
  Result<> price_and_store(const config::Config& settings, std::int64_t snapshot_id);
  Result<> price_and_store_latest(const config::Config& settings);

  Context context_;
  runtime::Turns passes_;
  LiveResults live_;
  RuleOutcomes outcomes_;
  std::unique_ptr<InputsCache> preview_inputs_;
};

}  // namespace belvora::engine
