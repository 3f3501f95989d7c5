/*
 * Checks a parsed node against what a codec wants and, on a mismatch, keeps one error text and its
 * position. A record goes through `record` to `members` or `elements`, which call each slot's read
 * function, and that may come back into the same reader for nested values. Failing checks end in
 * `refuse`, and its false is passed straight up so that nothing overwrites the kept error. `error`
 * then adds the position in the style of the origin, so it means something only after a read has
 * returned false.
 */
#include "json/reader.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

#include "util/numbers.h"
#include "util/text.h"

namespace belvora::json {
namespace {

// The format supplies the first and last backtick and the separators supply the rest: two words
// give `a` or `b`, three give one of `a`, `b`, `c`.
std::string choice_of(std::span<const std::string_view> words) {
  if (words.size() <= 2) return fmt::format("`{}`", util::join(words, "` or `"));
  return fmt::format("one of `{}`", util::join(words, "`, `"));
}

std::string known_keys(const Reader::Shape& shape) {
  std::vector<std::string_view> keys;
  for (const auto& slot : shape.slots) keys.push_back(slot.key);
  return choice_of(keys);
}

/// The word that `node` spells: a text, or the only key of an object whose value is null.
const std::string* word_in(const Node& node) {
  // Both "red" and {"red": null} spell red. An object with a second key or another value falls
  // through to the string test, fails it, and gives a null pointer.
  const auto* object = node.as<Node::Object>();
  if (object && object->size() == 1 && object->front().value.as<std::nullptr_t>()) {
    return &object->front().key;
  }
  return node.as<std::string>();
}

}  // namespace

bool Reader::record(const Node& node, const Shape& shape) {
  // A record inside a secret one stays secret even if its own shape is not. Messages are built
  // while the flag is set, so it is put back only after the checks, on failure too.
  const bool was_secret = std::exchange(in_secret_, in_secret_ || shape.is_secret);
  const auto* object = node.as<Node::Object>();
  const auto* array = node.as<Node::Array>();
  const bool ok = object  ? members(node, *object, shape)
                  : array ? elements(node, *array, shape)
                          : invalid_type(node, fmt::format("struct {}", shape.name));
  in_secret_ = was_secret;
  return ok;
}

bool Reader::members(const Node& node, const Node::Object& object, const Shape& shape) {
  std::vector<bool> given(shape.slots.size());
  for (const auto& [key, value] : object) {
    const auto slot = std::ranges::find(shape.slots, key, &Slot::key);
    if (slot == shape.slots.end()) {
      // The value is not looked at, so an ignored key may also repeat.
      if (!shape.refuses_unknown) continue;
      return refuse(value, fmt::format("unknown field `{}`, expected {}", key, known_keys(shape)));
    }
    // `auto` holds a proxy into the `std::vector<bool>`, not a copy, so `seen = true` below marks
    // `given` itself. With `bool` here a repeated key would go unnoticed.
    auto seen = given[static_cast<std::size_t>(slot - shape.slots.begin())];
    if (seen) return refuse(value, fmt::format("duplicate field `{}`", key));
    seen = true;
    if (!slot->read(*this, value, slot->member)) return false;
  }
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (shape.slots[i].required && !given[i]) {
      // There is no value to point at, so the error takes the position of the record itself.
      return refuse(node, fmt::format("missing field `{}`", shape.slots[i].key));
    }
  }
  return true;
}

// Matches by place: element i goes to slot i. With two required slots and a third optional one,
// two elements are enough, while one element stops at i = 1 with invalid length 1. A slot left
// without an element keeps what its member already held.
bool Reader::elements(const Node& node, const Node::Array& array, const Shape& shape) {
  const std::size_t count = shape.slots.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Slot& slot = shape.slots[i];
    if (i < array.size()) {
      if (!slot.read(*this, array[i], slot.member)) return false;
    } else if (slot.required) {
      return invalid_length(
          node, array.size(),
          fmt::format("struct {} with {} element{}", shape.name, count, count == 1 ? "" : "s"));
    }
  }
  // Surplus elements are noticed only after the expected ones were read, so a bad element among
  // those is reported first.
  if (array.size() <= count || origin_ == Origin::kToml) return true;
  return invalid_length(node, array.size(), "fewer elements in array");
}

bool Reader::signed_integer(const Node& node, unsigned bits, std::int64_t& out) {
  // The shift gives the largest value of the width: for 8 bits it is by 56 and leaves 127, which
  // makes the lower bound -128. `bits` must be from 1 to 64.
  const std::int64_t most = std::numeric_limits<std::int64_t>::max() >> (64 - bits);
  const auto* natural = node.as<std::uint64_t>();
  const auto* negative = node.as<std::int64_t>();
  if (natural && std::cmp_less_equal(*natural, most)) {
    out = static_cast<std::int64_t>(*natural);
    return true;
  }
  if (negative && *negative >= -most - 1) {
    out = *negative;
    return true;
  }
  const auto type = fmt::format("i{}", bits);
  // A whole number out of range is a bad value; any other kind, a double included, is a bad type.
  return natural || negative ? invalid_value(node, type) : invalid_type(node, type);
}

bool Reader::unsigned_integer(const Node& node, unsigned bits, bool is_size, std::uint64_t& out) {
  const auto* natural = node.as<std::uint64_t>();
  // For 16 bits the shift by 48 leaves 65535, so 70000 fails here and is reported as an invalid
  // value, as a negative number is.
  if (natural && *natural <= std::numeric_limits<std::uint64_t>::max() >> (64 - bits)) {
    out = *natural;
    return true;
  }
  const auto type = is_size ? "usize" : fmt::format("u{}", bits);
  return natural || node.as<std::int64_t>() ? invalid_value(node, type) : invalid_type(node, type);
}

bool Reader::real(const Node& node, double& out) {
  if (const auto* number = node.as<double>()) {
    out = *number;
  } else if (const auto* natural = node.as<std::uint64_t>()) {
    // A double holds whole numbers exactly only up to 2^53, so larger ones may lose their last
    // digits.
    out = static_cast<double>(*natural);
  } else if (const auto* negative = node.as<std::int64_t>()) {
    out = static_cast<double>(*negative);
  } else {
    return invalid_type(node, "f64");
  }
  return true;
}

bool Reader::word(const Node& node, std::span<const std::string_view> words, std::size_t& out) {
  const std::string* given = word_in(node);
  if (!given) return invalid_type(node, "string or map");
  // For an unknown word `find` gives the end, so `out` becomes `words.size()`, which is no valid
  // index. Use it only when the result is true.
  out = static_cast<std::size_t>(std::ranges::find(words, *given) - words.begin());
  if (out < words.size()) return true;
  return refuse(node, fmt::format("unknown variant `{}`, expected {}", *given, choice_of(words)));
}

bool Reader::invalid_type(const Node& node, std::string_view wanted) {
  return refuse(node, fmt::format("invalid type: {}, expected {}", describe(node), wanted));
}

bool Reader::invalid_value(const Node& node, std::string_view wanted) {
  return refuse(node, fmt::format("invalid value: {}, expected {}", describe(node), wanted));
}

bool Reader::invalid_length(const Node& node, std::size_t length, std::string_view wanted) {
  return refuse(node, fmt::format("invalid length {}, expected {}", length, wanted));
}

// Replaces any error kept before, so a caller must stop at the first false.
bool Reader::refuse(const Node& node, std::string text) {
  failure_ = std::move(text);
  position_ = node.position;
  return false;
}

Error Reader::error() const {
  const auto [line, column] = position_;
  switch (origin_) {
    case Origin::kJsonValue: return Error(failure_);
    case Origin::kJsonText:
      return Error(fmt::format("{} at line {} column {}", failure_, line, column));
    case Origin::kToml:
      return Error(
          fmt::format("TOML parse error at line {}, column {}: {}", line, column, failure_));
  }
  std::unreachable();
}

std::string Reader::describe(const Node& node) const {
  if (node.as<std::nullptr_t>()) return "unit value";
  if (const auto* truth = node.as<bool>()) return fmt::format("boolean `{}`", *truth);
  if (const auto* text = node.as<std::string>()) {
    return "string " + util::quote(in_secret_ ? "…" : *text);
  }
  if (const auto* natural = node.as<std::uint64_t>()) return fmt::format("integer `{}`", *natural);
  if (const auto* negative = node.as<std::int64_t>()) return fmt::format("integer `{}`", *negative);
  if (const auto* number = node.as<double>()) {
    return fmt::format("floating point `{}`", util::float_text(*number));
  }
  if (const auto* foreign = node.as<Node::Foreign>()) return std::string(foreign->kind);
  // The variant's other kinds were ruled out above, so what is not an array here is an object.
  return node.as<Node::Array>() ? "sequence" : "map";
}

}  // namespace belvora::json
