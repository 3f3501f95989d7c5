/*
 * Merges three versions of a JSON document place by place, a place being the root, a member of an
 * object or a keyed item of a list. `merge` settles a place that only one side changed; otherwise
 * it may descend through `merge_objects` or `merge_arrays`, which gather what each version has one
 * level down and call `merge` again for members and keyed items. The versions are pointers into
 * the caller's documents, which must stay unchanged until the result, made of copies, is returned.
 */
#include "shared/merge.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "json/value.h"

namespace belvora::shared {
namespace {

using json::Value;

/// What one side has in a place; null when it has nothing there.
using Side = const Value*;

// Absent and null count as equal, so writing out a null is no change.
bool values_equal(Side a, Side b) {
  if (a && b) return json::same(*a, *b);
  return (!a || a->is_null()) && (!b || b->is_null());
}

std::optional<Value> copy_of(Side side) {
  return side ? std::optional<Value>(std::in_place, *side) : std::nullopt;
}

// What is no object has no members, so a base of another type counts as empty here.
Side member_of(Side object, const std::string& key) {
  if (!object || !object->is_object()) return nullptr;
  const auto found = object->find(key);
  return found == object->end() ? nullptr : &*found;
}

struct ItemKey {
  enum class Kind { kId, kClass, kDateAndLabel } kind;
  std::string text;
};

// Only texts count, in the order tried: an item with a numeric `id` and a textual `class` is keyed
// by its class. The separator keeps date "1" with label "23" apart from "12" with "3".
std::optional<ItemKey> key_of(const Value& item) {
  const auto text = [&](std::string_view name) {
    return json::member(item, name).get_ptr<const std::string*>();
  };
  if (const auto* id = text("id")) return ItemKey{ItemKey::Kind::kId, *id};
  if (const auto* room_class = text("class")) return ItemKey{ItemKey::Kind::kClass, *room_class};
  const auto* date = text("date");
  const auto* label = text("label");
  if (date && label) return ItemKey{ItemKey::Kind::kDateAndLabel, *date + '\x1f' + *label};
  return std::nullopt;
}

/// A list whose items all have a key of their own, of one kind.
struct KeyedItems {
  std::vector<std::string> order;
  std::map<std::string, Side> by_key;

  [[nodiscard]] Side find(const std::string& key) const {
    const auto found = by_key.find(key);
    return found == by_key.end() ? nullptr : found->second;
  }
};

// Gives none for an item without a key, a second kind of key or a duplicate, as items could not be
// matched one to one. An empty list gives an empty result instead, so it can be merged with a
// keyed list.
std::optional<KeyedItems> item_keys(const Value& items) {
  KeyedItems keyed;
  std::optional<ItemKey::Kind> kind;
  for (const Value& item : items) {
    auto key = key_of(item);
    if (!key || key->kind != kind.value_or(key->kind)) return std::nullopt;
    if (!keyed.by_key.emplace(key->text, &item).second) return std::nullopt;
    kind = key->kind;
    keyed.order.push_back(std::move(key->text));
  }
  return keyed;
}

/// One place of the document in each of its versions.
struct Versions {
  Side base = nullptr;
  Side ours = nullptr;
  Side theirs = nullptr;
  /// Those that have something there.
  std::vector<Side> drafts{};

  void add_draft(Side draft) {
    if (draft) drafts.push_back(draft);
  }
};

std::optional<Value> merge(const Versions& at, Prefer prefer);

Value merge_objects(const Versions& at, Prefer prefer) {
  Value merged = Value::object();
  const auto visit = [&](const std::string& key) {
    Versions member{member_of(at.base, key), member_of(at.ours, key), member_of(at.theirs, key)};
    for (const Side draft : at.drafts) member.add_draft(member_of(draft, key));
    if (auto value = merge(member, prefer)) merged[key] = *std::move(value);
  };
  // A key that only the base has is visited by neither loop, as both sides have deleted it.
  for (const auto& member : at.theirs->items()) visit(member.key());
  for (const auto& member : at.ours->items()) {
    if (!at.theirs->contains(member.key())) visit(member.key());
  }
  return merged;
}

/// None unless the items of all three lists have keys.
std::optional<Value> merge_keyed(const Value& base_items, const Versions& at, Prefer prefer) {
  const auto base = item_keys(base_items);
  const auto ours = item_keys(*at.ours);
  const auto theirs = item_keys(*at.theirs);
  if (!base || !ours || !theirs) return std::nullopt;
  std::vector<KeyedItems> drafts;
  // A draft whose items cannot be keyed adds nothing, but does not prevent the merge.
  for (const Side draft : at.drafts) drafts.push_back(item_keys(*draft).value_or(KeyedItems{}));

  Value merged = Value::array();
  const auto visit = [&](const std::string& key) {
    Versions item{base->find(key), ours->find(key), theirs->find(key)};
    for (const KeyedItems& draft : drafts) item.add_draft(draft.find(key));
    if (auto value = merge(item, prefer)) merged.push_back(*std::move(value));
  };
  // Their order stands and our additions follow: theirs b, a and ours a, b, c give b, a, c if all
  // three survive.
  for (const std::string& key : theirs->order) visit(key);
  for (const std::string& key : ours->order) {
    if (!theirs->find(key)) visit(key);
  }
  return std::optional<Value>(std::in_place, std::move(merged));
}

// True for an empty list, so a list that one side has emptied can still be merged as a set.
bool holds_only_scalars(const Value& items) {
  return std::all_of(items.begin(), items.end(),
                     [](const Value& item) { return item.is_primitive() && !item.is_null(); });
}

/// As JSON texts, which tell 1 from 1.0 and from "1".
std::set<std::string> texts_of(const Value& scalars) {
  std::set<std::string> texts;
  for (const Value& scalar : scalars) texts.insert(json::to_text(scalar));
  return texts;
}

Value merge_sets(const Value& base, const Value& ours, const Value& theirs) {
  const auto in_base = texts_of(base);
  const auto in_ours = texts_of(ours);
  Value merged = Value::array();
  // An item of theirs is dropped only if we removed it, that is, if the base has it and ours does
  // not. With base 1, 2, ours 2, 3 and theirs 1, 2, 4, this loop drops 1 and keeps 2 and 4; the
  // next one adds 3, giving 2, 4, 3.
  for (const Value& item : theirs) {
    const std::string text = json::to_text(item);
    if (in_ours.contains(text) || !in_base.contains(text)) merged.push_back(item);
  }
  auto in_merged = texts_of(merged);
  for (const Value& item : ours) {
    const std::string text = json::to_text(item);
    if (!in_base.contains(text) && in_merged.insert(text).second) merged.push_back(item);
  }
  return merged;
}

Value merge_arrays(const Versions& at, Prefer prefer) {
  const Value no_items = Value::array();
  const Value& base = at.base && at.base->is_array() ? *at.base : no_items;
  // Keys are tried first; lists of plain values have none and go on to the sets. Records that
  // cannot be keyed are taken whole from one side.
  if (auto merged = merge_keyed(base, at, prefer)) return *std::move(merged);
  if (holds_only_scalars(base) && holds_only_scalars(*at.ours) && holds_only_scalars(*at.theirs)) {
    return merge_sets(base, *at.ours, *at.theirs);
  }
  return prefer == Prefer::kOurs ? *at.ours : *at.theirs;
}

std::optional<Value> merge(const Versions& at, Prefer prefer) {
  const auto is_theirs = [&](Side side) { return values_equal(side, at.theirs); };
  if (values_equal(at.ours, at.base)) return copy_of(at.theirs);
  // A draft equal to theirs means that their value came from us. With base 1, a draft 2, ours 3
  // and theirs 2, the result is 3 even when theirs is preferred.
  if (is_theirs(at.ours) || is_theirs(at.base) || std::ranges::any_of(at.drafts, is_theirs)) {
    return copy_of(at.ours);
  }
  // Both sides differ from the base here, so if one has nothing, the other has changed the place
  // and is kept.
  if (!at.ours || !at.theirs) return copy_of(at.ours ? at.ours : at.theirs);
  if (at.ours->is_array() && at.theirs->is_array()) return merge_arrays(at, prefer);
  if (at.ours->is_object() && at.theirs->is_object()) return merge_objects(at, prefer);
  return copy_of(prefer == Prefer::kOurs ? at.ours : at.theirs);
}

}  // namespace

Value merge_documents(const Value& base, const Value& ours, const Value& theirs, Prefer prefer,
                      std::span<const Value* const> drafts) {
  // The drafts are taken over without the null check of `add_draft`, so none may be null:
  // `merge_keyed` dereferences them.
  return merge({&base, &ours, &theirs, {drafts.begin(), drafts.end()}}, prefer).value_or(Value());
}

}  // namespace belvora::shared
