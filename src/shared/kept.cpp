#include "shared/kept.h"

#include <utility>

#include "shared/doc.h"
#include "shared/merge.h"

namespace belvora::shared {
namespace {

/// A list, or a document whose settings are a text, would read as the defaults and so take the
/// place of every house.
bool is_readable(const json::Value& document) {
  const json::Value& config = json::member(document, "config");
  return document.is_object() && (config.is_null() || config.is_object()) &&
         parse_doc_and_config(document).has_value();
}

void drop_unoffered_legacy(Kept& kept) {
  if (kept.legacy && !kept.legacy->offer) kept.legacy.reset();
}

/// The document to send again is its own starting point, so that another computer's save wins
/// entirely should it come first.
Kept without_base(Kept kept) {
  const auto base = std::exchange(kept.base, std::nullopt);
  if (kept.pending) return kept;
  if (base) {
    kept.pending = Pending{base->doc, base->doc, base->edited_at};
  } else if (kept.legacy) {
    kept.pending = Pending{kept.legacy->doc, kept.legacy->doc, kept.legacy->taken_at};
  }
  return kept;
}

/// Of two edits that clash, the later wins.
std::optional<Pending> carried_onto(const Base& current, const Pending& pending,
                                    std::span<const json::Value* const> drafts) {
  const Prefer prefer = pending.edited_at >= current.edited_at ? Prefer::kOurs : Prefer::kTheirs;
  json::Value merged = merge_documents(pending.on, pending.doc, current.doc, prefer, drafts);
  if (json::same(merged, current.doc)) return std::nullopt;
  return Pending{current.doc, std::move(merged), pending.edited_at};
}

}  // namespace

std::string Kept::to_json() const {
  return json::to_text(*this);
}

const json::Value& effective_doc(const Kept& kept) {
  static const json::Value kEmpty = Doc{}.to_value();
  if (kept.pending) return kept.pending->doc;
  if (kept.base) return kept.base->doc;
  return kept.legacy ? kept.legacy->doc : kEmpty;
}

Kept with_edit(Kept kept, json::Value edited, std::string edited_at) {
  auto earlier = std::exchange(kept.pending, std::nullopt);
  json::Value start = earlier ? std::move(earlier->on) : json::Value(effective_doc(kept));
  // Back at the start there is nothing to send, unless the pending change is the only copy.
  if (json::same(edited, start) && json::same(edited, effective_doc(kept))) return kept;
  kept.pending = Pending{std::move(start), std::move(edited), std::move(edited_at)};
  return kept;
}

Kept without_legacy(Kept kept) {
  if (!kept.base) kept = without_base(std::move(kept));
  kept.legacy.reset();
  return kept;
}

Applied apply_answer(Kept kept, cloud::SettingsAnswer answer,
                     std::span<const json::Value* const> drafts) {
  if (!answer.current) return {.kept = without_base(std::move(kept))};
  const Base& current = *answer.current;
  if (!is_readable(current.doc)) return {std::move(kept), current.id};

  const std::optional<Base>& base = kept.base;
  if (kept.pending) {
    kept.pending = carried_onto(current, *kept.pending, drafts);
  } else if (base && !answer.known && base->id == current.id &&
             base->edited_at == current.edited_at) {
    kept.pending = Pending{current.doc, base->doc, base->edited_at};
  }
  if (kept.legacy && !base) kept.legacy->offer = !json::same(kept.legacy->doc, current.doc);
  drop_unoffered_legacy(kept);
  kept.base = std::move(answer.current);
  return {.kept = std::move(kept)};
}

Kept accept_saved(Kept kept, cloud::Saved saved, std::string by) {
  Pending sent = std::exchange(kept.pending, std::nullopt).value();
  kept.base = Base{.id = std::move(saved.id),
                   .rev = saved.rev,
                   .saved_at = std::move(saved.saved_at),
                   .by = std::move(by),
                   .edited_at = std::move(sent.edited_at),
                   .doc = std::move(sent.doc)};
  drop_unoffered_legacy(kept);
  return kept;
}

Kept carry_edits(const Kept& before, const Kept& live, Kept next, const std::string& now) {
  // All that an edit can do to the legacy settings is to remove them.
  if (!live.legacy) next.legacy.reset();
  const json::Value& answered = effective_doc(next);
  json::Value merged =
      merge_documents(effective_doc(before), effective_doc(live), answered, Prefer::kOurs);
  if (json::same(merged, answered)) return next;
  next.pending = Pending{next.pending ? next.pending->on : answered, std::move(merged),
                         live.pending ? live.pending->edited_at : now};
  return next;
}

}  // namespace belvora::shared
