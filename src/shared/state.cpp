/*
 * Numbers the documents in effect, remembers the latest of them, and words the sync status for the
 * user. Each new document goes through `count_new_document`, which keeps `revision_`, `history_`
 * and `is_understood_` in step; the lookups rely on the last entry being that of `revision_`.
 */
#include "shared/state.h"

#include <utility>

#include "shared/doc.h"

namespace belvora::shared {
namespace {

constexpr std::size_t kHistoryLength = 32;

// The first case that fits wins, so a newer save outranks the phase, and a change pending while
// offline gets its own text.
std::pair<model::SyncState, std::string_view> standing(const State& state, Phase phase) {
  using enum model::SyncState;
  const Kept& kept = state.kept;
  if (state.is_newer()) return {kNewer, kNewerText};
  if (phase == Phase::kLocal) {
    return {kLocal, "Die Einstellungen bleiben vorerst auf diesem Computer."};
  }
  if (phase == Phase::kOffline && kept.pending) {
    return {kOffline,
            "Keine Verbindung zu Belvora. Die Änderungen bleiben auf diesem Computer und werden "
            "übertragen, sobald die Verbindung wieder steht."};
  }
  if (phase == Phase::kOffline) {
    return {kOffline,
            "Keine Verbindung zu Belvora; es gelten die zuletzt übertragenen Einstellungen."};
  }
  if (kept.pending) return {kSending, "Wird gespeichert …"};
  if (phase == Phase::kNotAnswered) return {kSending, "Die Einstellungen werden abgeglichen …"};
  if (kept.base) return {kSynced, "Gespeichert: dieselben Einstellungen auf jedem Computer."};
  return {kSynced, "Noch nichts gespeichert: die erste Änderung gilt für jeden Computer."};
}

}  // namespace

State::State(Kept loaded) : kept(std::move(loaded)) {
  count_new_document();
}

void State::count_new_document() {
  ++revision_;
  // Held by shared pointer, so the copy of a `State` made for a commit shares the documents.
  history_.push_back(std::make_shared<const json::Value>(effective_doc(kept)));
  if (history_.size() > kHistoryLength) history_.pop_front();
  is_understood_ = Doc::is_understood(*history_.back());
}

const json::Value& State::document_at(std::optional<std::uint64_t> revision) const {
  // The first comparison keeps the unsigned subtraction from wrapping. At revision 40 with 32
  // documents, 38 is 2 back and gives index 29, while 8 is 32 back and falls to the one in effect.
  const bool is_kept =
      revision && *revision <= revision_ && revision_ - *revision < history_.size();
  return *history_[history_.size() - 1 - (is_kept ? revision_ - *revision : 0)];
}

std::vector<const json::Value*> State::drafts() const {
  std::vector<const json::Value*> drafts;
  // Starts one below the oldest remembered revision: 40 less 32 is 8, and the first step makes it
  // 9.
  std::uint64_t revision = revision_ - history_.size();
  for (const auto& document : history_) {
    if (++revision >= first_draft_) drafts.push_back(document.get());
  }
  return drafts;
}

std::optional<std::string> State::base_id() const {
  return kept.base ? std::optional(kept.base->id) : std::nullopt;
}

model::SettingsSync State::sync_view(Phase phase) const {
  const auto [state, message] = standing(*this, phase);
  model::SettingsSync view{
      .state = state, .message = std::string(message), .seq = revision_, .editable = !is_newer()};
  if (kept.base) {
    view.rev = kept.base->rev;
    view.saved_at = kept.base->saved_at;
    view.saved_by = kept.base->by;
  }
  if (kept.pending) view.pending_since = kept.pending->edited_at;
  if (kept.legacy && kept.legacy->offer) view.legacy = kept.legacy->taken_at;
  return view;
}

}  // namespace belvora::shared
