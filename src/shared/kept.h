#pragma once

#include <optional>
#include <span>
#include <string>

#include "cloud/settings.h"
#include "json/value.h"

/// What a computer keeps of the shared settings, and how edits and the platform's answers change
/// it. Everything here is pure.
namespace belvora::shared {

/// The last save that this computer saw on the platform or made there.
using Base = cloud::Stored;

/// This computer's changes that the platform has not accepted yet.
struct Pending {
  /// The document they were made on: the base of a merge.
  json::Value on;
  json::Value doc;
  std::string edited_at;

  static constexpr auto fields() {
    return json::record("Pending", json::required("on", &Pending::on),
                        json::required("doc", &Pending::doc),
                        json::required("edited_at", &Pending::edited_at));
  }
};

/// The settings that this computer had of its own before version 1.25.
struct Legacy {
  json::Value doc;
  std::string taken_at;
  /// The user is asked whether they are to replace the shared ones.
  bool offer = false;

  static constexpr auto fields() {
    return json::record("Legacy", json::required("doc", &Legacy::doc),
                        json::required("taken_at", &Legacy::taken_at),
                        json::required("offer", &Legacy::offer));
  }
};

struct Kept {
  std::optional<Base> base;
  std::optional<Pending> pending;
  std::optional<Legacy> legacy;

  [[nodiscard]] std::string to_json() const;
  static constexpr auto fields() {
    return json::record("Kept", json::field("base", &Kept::base),
                        json::field("pending", &Kept::pending),
                        json::field("legacy", &Kept::legacy));
  }
};

/// The pending document, else the base's, else the legacy one, else an empty one.
const json::Value& effective_doc(const Kept& kept);

/// `kept` with `edited` in effect.
Kept with_edit(Kept kept, json::Value edited, std::string edited_at);

/// `kept` without the legacy settings. Where they were all that this computer knew, they stay in
/// effect as a pending change, which yields to any save that the platform turns out to hold.
Kept without_legacy(Kept kept);

struct Applied {
  Kept kept;
  /// The id of the platform's save when this version cannot read it; `kept` is then unchanged.
  std::optional<std::string> unreadable;
};

/// Takes what the platform holds as the new base and carries a pending change onto it. When the
/// platform has lost the settings, those at hand become the change to send. `drafts` are those of
/// `merge_documents`.
Applied apply_answer(Kept kept, cloud::SettingsAnswer answer,
                     std::span<const json::Value* const> drafts = {});

/// The platform has taken the pending change of `kept`.
Kept accept_saved(Kept kept, cloud::Saved saved, std::string by);

/// An exchange turned `before` into `next` while edits turned it into `live`: `next` with those
/// edits on top.
Kept carry_edits(const Kept& before, const Kept& live, Kept next, const std::string& now);

}  // namespace belvora::shared
