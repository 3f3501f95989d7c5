#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "model/app_status.h"
#include "shared/kept.h"
#include "shared/service.h"

namespace belvora::shared {

/// The shared settings at one moment. A commit makes a new one, so a snapshot never changes.
struct State {
  explicit State(Kept loaded);

  Kept kept;
  /// The id of the platform's save while this version cannot read it.
  std::optional<std::string> unreadable;
  /// How many local edits and results of exchanges have been committed.
  std::uint64_t edits = 0;
  std::uint64_t commits = 0;
  /// What the document in effect gave.
  std::shared_ptr<const config::Config> in_effect;

  /// To be called when the document in effect of `kept` has become another.
  void count_new_document();
  /// To be called after that when the base has become another save.
  void forget_drafts() { first_draft_ = revision_; }

  /// Numbers the documents in effect, from 1.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }
  /// The document of that revision while it is among the last 32, else the one in effect.
  [[nodiscard]] const json::Value& document_at(std::optional<std::uint64_t> revision) const;

  /// The documents in effect since the base was taken, as far as they are remembered. The platform
  /// may hold any of them, because the answer to a save can get lost.
  [[nodiscard]] std::vector<const json::Value*> drafts() const;
  /// None without a base.
  [[nodiscard]] std::optional<std::string> base_id() const;

  /// Whether a newer version has written what this one must not edit.
  [[nodiscard]] bool is_newer() const { return unreadable || !is_understood_; }
  [[nodiscard]] bool has_unsent_change() const { return kept.pending && !unreadable; }

  [[nodiscard]] model::SettingsSync sync_view(Phase phase) const;

 private:
  std::uint64_t revision_ = 0;
  std::uint64_t first_draft_ = 1;
  /// The last is that of `revision_`.
  std::deque<std::shared_ptr<const json::Value>> history_;
  bool is_understood_ = true;
};

}  // namespace belvora::shared
