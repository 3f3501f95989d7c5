/*
 * Holds the shared settings as an immutable `State` and changes them by altering a copy and
 * swapping it in. Local edits and exchange results both end in `commit`, which writes the store,
 * puts a changed document into effect, swaps the state and publishes the status, in that order.
 * The mutex `changing_` spans each change from its snapshot to the swap, while readers take a
 * snapshot without it. The counters `edits` and `commits` show what has happened since the
 * snapshot an exchange started from.
 */
#include "shared/service.h"

#include "logging/log.h"
#include "shared/doc.h"
#include "shared/state.h"
#include "store/queries/retention.h"
#include "store/queries/shared_parts.h"
#include "store/store.h"

namespace belvora::shared {
namespace {

std::optional<model::SharedParts> stored_parts_of(const json::Value& document) {
  auto doc = Doc::from_value(document);
  if (!doc) return std::nullopt;
  return model::SharedParts{
      .offer_templates = std::move(doc->offer_templates),
      .offer_prefs = doc->offer_prefs.is_object() ? json::to_text(doc->offer_prefs) : "{}",
      .events = std::move(doc->events),
      .manual_prices = std::move(doc->manual_prices)};
}

config::Config first_settings(const Kept& kept, const config::local::LocalConfig& own) {
  auto settings = parse_doc_and_config(effective_doc(kept), own);
  if (settings) return *std::move(settings);
  BV_WARN("the settings in effect cannot be read; this computer starts with the defaults",
          {"error", settings.error()});
  return config_from_value(nullptr, own).value();
}

}  // namespace

SettingsService::SettingsService(Surroundings surroundings, std::filesystem::path config_toml,
                                 config::local::LocalConfig own, Kept kept)
    : surroundings_(std::move(surroundings)), own_part_(std::move(config_toml), std::move(own)) {
  State state(std::move(kept));
  // `in_effect` must be filled before the state is swapped in, because `put_into_effect`
  // dereferences it to learn the old horizon.
  state.in_effect = run_with(first_settings(state.kept, own_part_.get()));
  state_.set(std::make_shared<const State>(std::move(state)));
  publish_status();
}

EditResult SettingsService::edit_document(const std::function<EditResult(Doc&)>& change) {
  const Lock lock(changing_);
  const auto state = snapshot();
  if (state->is_newer()) return newer();
  const Doc before = Doc::from_value(effective_doc(state->kept)).value();
  Doc edited = before;
  BV_TRY(change(edited));
  if (edited == before) return {};
  BV_TRY(commit_edit(lock,
                     with_edit(state->kept, edited.to_value(), surroundings_.clock.now_rfc3339())));
  wake_.notify();
  return {};
}

EditResult SettingsService::take_over_legacy() {
  const Lock lock(changing_);
  const auto state = snapshot();
  const auto& legacy = state->kept.legacy;
  if (!legacy) return refuse("Es gibt keine früheren Einstellungen dieses Computers mehr.");
  if (state->is_newer()) return newer();
  // Dropping the legacy part and making its document the edit is one commit, so a failed write
  // loses neither.
  BV_TRY(commit_edit(lock, with_edit(without_legacy(state->kept), legacy->doc,
                                     surroundings_.clock.now_rfc3339())));
  BV_INFO("this computer's settings from before 1.25 are taken over for every computer");
  wake_.notify();
  return {};
}

// Counts as an edit although it wakes no exchange: the raised `edits` makes `commit_exchange` go
// through `carry_edits` instead of taking over a `Kept` made before the legacy part was dropped.
EditResult SettingsService::put_away_legacy() {
  const Lock lock(changing_);
  return commit_edit(lock, without_legacy(snapshot()->kept));
}

// The shared document stays the same, so there is no store write, no new revision and no raised
// counter, and an exchange under way can still commit.
void SettingsService::reapply_to_config() {
  const Lock lock(changing_);
  State state = *snapshot();
  put_into_effect(lock, state);
  state_.set(std::make_shared<const State>(std::move(state)));
}

// Config and view come from one snapshot, so a commit in between cannot pair old settings with a
// new `seq`.
SettingsService::Shown SettingsService::shown() const {
  const auto state = snapshot();
  return {state->in_effect, state->sync_view(phase_)};
}

void SettingsService::commit_exchange(const State& asked_on, Applied result) {
  const Lock lock(changing_);
  const auto live = snapshot();
  // An edit raises `edits` but not `commits`. From a snapshot at edits 4 and commits 7, a local
  // edit gives 5 and 7, and the result is merged below; another exchange gives commits 8, and the
  // result is dropped.
  if (live->commits != asked_on.commits) return;

  State next = *live;
  ++next.commits;
  next.unreadable = std::move(result.unreadable);
  next.kept = live->edits == asked_on.edits
                  ? std::move(result.kept)
                  : carry_edits(asked_on.kept, live->kept, std::move(result.kept),
                                surroundings_.clock.now_rfc3339());
  if (next.unreadable && next.unreadable != live->unreadable) {
    BV_WARN(
        "the platform holds settings this version cannot read; this computer keeps its own until "
        "updated",
        {"id", next.unreadable});
  }
  if (const auto committed = commit(lock, std::move(next)); !committed) {
    BV_WARN("the shared settings could not be kept in the store", {"error", committed.error()});
  }
}

void SettingsService::set_phase(Phase phase) {
  if (phase_.exchange(phase) != phase) publish_status();
}

// The caller's `lock` guarantees that the snapshot read here is the one its `kept` was made from.
EditResult SettingsService::commit_edit(const Lock& lock, Kept kept) {
  State next = *snapshot();
  ++next.edits;
  next.kept = std::move(kept);
  const auto committed = commit(lock, std::move(next));
  if (!committed) return not_saved(committed.error());
  return {};
}

Result<> SettingsService::commit(const Lock& lock, State next) {
  const auto before = snapshot();
  const json::Value& document = effective_doc(next.kept);
  const bool is_new_document = !json::same(document, effective_doc(before->kept));

  const std::string text = next.kept.to_json();
  // Comparing the text catches changes to `Kept` that leave the document in effect alone. When
  // nothing differs the write is skipped, but the state is still swapped to keep its counters.
  if (is_new_document || text != before->kept.to_json()) {
    const auto parts = is_new_document ? stored_parts_of(document) : std::nullopt;
    // Has to come before anything in memory changes: a failure returns here with the old state
    // still in place.
    BV_TRY(store::queries::write_shared_parts(*surroundings_.store.lock_writer(), text, parts),
           "writing the shared settings");
  }
  if (is_new_document) {
    next.count_new_document();
    put_into_effect(lock, next);
  }
  // Comes after `count_new_document`, because the drafts restart at the current revision: if
  // revision 5 becomes 6 under a new base, 6 is the first draft.
  if (next.base_id() != before->base_id()) next.forget_drafts();
  state_.set(std::make_shared<const State>(std::move(next)));
  publish_status();
  return {};
}

void SettingsService::put_into_effect(const Lock&, State& state) {
  auto settings = parse_doc_and_config(effective_doc(state.kept), own_part_.get());
  if (!settings) {
    BV_WARN("settings that cannot be read are not put into effect; the last ones stand",
            {"error", settings.error()});
    return;
  }
  // Read before `run_with` replaces the config it belongs to.
  const std::uint16_t old_horizon = state.in_effect->market.horizon_days;
  state.in_effect = run_with(*std::move(settings));
  const std::uint16_t horizon = state.in_effect->market.horizon_days;
  if (horizon < old_horizon) forget_nights(horizon, old_horizon);
  surroundings_.signals.settings_changed.bump();
}

std::shared_ptr<const config::Config> SettingsService::run_with(config::Config settings) {
  surroundings_.town.publish_city(settings.market.city);
  surroundings_.in_effect.replace(std::move(settings));
  return surroundings_.in_effect.snapshot();
}

void SettingsService::forget_nights(std::uint16_t horizon, std::uint16_t old_horizon) {
  const Date today = surroundings_.clock.today();
  // Today is the first night of a horizon. On 1 May, going from 60 to 30 nights gives `after` 30
  // May, the last night still inside, and `through` 29 June, the last of the old horizon.
  const Date after = today + (horizon - 1);
  const Date through = today + (old_horizon - 1);
  const auto prices =
      store::queries::forget_beyond_horizon(*surroundings_.store.lock_writer(), after, through);
  if (prices) {
    BV_INFO("the horizon was shortened; its nights are forgotten", {"after", after},
            {"through", through}, {"prices", *prices});
  } else {
    BV_WARN("the nights past the horizon could not be forgotten", {"error", prices.error()});
  }
}

// Has to follow the change of `state_` or `phase_`, since the view is built from both.
void SettingsService::publish_status() {
  // Built under the status's lock, so that a slower thread cannot publish an older view last.
  surroundings_.signals.status.update(
      [this](model::AppStatus& status) { status.settings = sync_view(); });
}

}  // namespace belvora::shared
