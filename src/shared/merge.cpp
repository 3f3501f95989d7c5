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

bool values_equal(Side a, Side b) {
  if (a && b) return json::same(*a, *b);
  return (!a || a->is_null()) && (!b || b->is_null());
}

std::optional<Value> copy_of(Side side) {
  return side ? std::optional<Value>(std::in_place, *side) : std::nullopt;
}

Side member_of(Side object, const std::string& key) {
  if (!object || !object->is_object()) return nullptr;
  const auto found = object->find(key);
  return found == object->end() ? nullptr : &*found;
}

struct ItemKey {
  enum class Kind { kId, kClass, kDateAndLabel } kind;
  std::string text;
};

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

std::optional<Value> merge(Side base, Side ours, Side theirs, Prefer prefer);

Value merge_objects(Side base, const Value& ours, const Value& theirs, Prefer prefer) {
  Value merged = Value::object();
  const auto visit = [&](const std::string& key) {
    auto value =
        merge(member_of(base, key), member_of(&ours, key), member_of(&theirs, key), prefer);
    if (value) merged[key] = *std::move(value);
  };
  for (const auto& member : theirs.items()) visit(member.key());
  for (const auto& member : ours.items()) {
    if (!theirs.contains(member.key())) visit(member.key());
  }
  return merged;
}

Value merge_keyed(const KeyedItems& base, const KeyedItems& ours, const KeyedItems& theirs,
                  Prefer prefer) {
  Value merged = Value::array();
  const auto visit = [&](const std::string& key) {
    auto item = merge(base.find(key), ours.find(key), theirs.find(key), prefer);
    if (item) merged.push_back(*std::move(item));
  };
  for (const std::string& key : theirs.order) visit(key);
  for (const std::string& key : ours.order) {
    if (!theirs.find(key)) visit(key);
  }
  return merged;
}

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

Value merge_arrays(Side base, const Value& ours, const Value& theirs, Prefer prefer) {
  const Value no_items = Value::array();
  const Value& base_items = base && base->is_array() ? *base : no_items;
  const auto base_keys = item_keys(base_items);
  const auto our_keys = item_keys(ours);
  const auto their_keys = item_keys(theirs);
  if (base_keys && our_keys && their_keys) {
    return merge_keyed(*base_keys, *our_keys, *their_keys, prefer);
  }
  if (holds_only_scalars(base_items) && holds_only_scalars(ours) && holds_only_scalars(theirs)) {
    return merge_sets(base_items, ours, theirs);
  }
  return prefer == Prefer::kOurs ? ours : theirs;
}

std::optional<Value> merge(Side base, Side ours, Side theirs, Prefer prefer) {
  if (values_equal(ours, base)) return copy_of(theirs);
  if (values_equal(ours, theirs) || values_equal(theirs, base)) return copy_of(ours);
  if (!ours || !theirs) return copy_of(ours ? ours : theirs);
  if (ours->is_array() && theirs->is_array()) return merge_arrays(base, *ours, *theirs, prefer);
  if (ours->is_object() && theirs->is_object()) return merge_objects(base, *ours, *theirs, prefer);
  return copy_of(prefer == Prefer::kOurs ? ours : theirs);
}

}  // namespace

Value merge_documents(const Value& base, const Value& ours, const Value& theirs, Prefer prefer) {
  return merge(&base, &ours, &theirs, prefer).value_or(Value());
}

}  // namespace belvora::shared
