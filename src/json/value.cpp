/*
 * Converts between nlohmann values and the `Node` tree, and builds values from writer calls. Text
 * goes through `parse_node` and then `value_of`; `node_of` goes the other way, so that a value can
 * be read by the same codecs as text. `ValueWriter` keeps a stack of open containers: a new value
 * lands in the innermost one or, when none is open, becomes the root.
 */
#include "json/value.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace belvora::json {
namespace {

constexpr std::size_t kEscapeLength = 6;

/// The code unit of the \uXXXX escape at `at`; 0 when there is none.
unsigned escaped_unit(std::string_view text, std::size_t at) {
  if (at + kEscapeLength > text.size() || text.substr(at, 2) != "\\u") return 0;
  unsigned unit = 0;
  // Stops at the first character that is no hex digit. Three digits reach at most 0xFFF, so a
  // malformed escape is never mistaken for a surrogate.
  std::from_chars(text.data() + at + 2, text.data() + at + kEscapeLength, unit, 16);
  return unit;
}

bool is_high_surrogate(unsigned unit) {
  return unit >= 0xD800 && unit < 0xDC00;
}
bool is_low_surrogate(unsigned unit) {
  return unit >= 0xDC00 && unit < 0xE000;
}

}  // namespace

Result<Value> parse(std::string_view text) {
  return value_of(BV_TRY(parse_node(text)));
}

std::string replace_lone_surrogates(std::string text) {
  // The step of two skips a backslash and the character it escapes, so the second of two
  // backslashes does not start an escape of its own.
  for (auto at = text.find('\\'); at != text.npos; at = text.find('\\', at + 2)) {
    const unsigned unit = escaped_unit(text, at);
    if (is_high_surrogate(unit) && is_low_surrogate(escaped_unit(text, at + kEscapeLength))) {
      // Lands on the low half's backslash, and the loop's step then passes it, so that half is not
      // judged alone.
      at += kEscapeLength;
    } else if (is_high_surrogate(unit) || is_low_surrogate(unit)) {
      // The replacement is also six characters long, so the positions after it do not shift.
      text.replace(at, kEscapeLength, "\\ufffd");
    }
  }
  return text;
}

bool same(const Value& a, const Value& b) {
  if (a.is_array() && b.is_array()) return std::equal(a.begin(), a.end(), b.begin(), b.end(), same);
  if (a.is_object() && b.is_object()) {
    // Objects are kept sorted by key, so walking both in step is enough, whatever order the
    // members were added in.
    return std::ranges::equal(a.get_ref<const Value::object_t&>(),
                              b.get_ref<const Value::object_t&>(),
                              [](const auto& x, const auto& y) {
                                return x.first == y.first && same(x.second, y.second);
                              });
  }
  // The library's == takes 1 and 1.0 as equal, hence the float test. A signed and an unsigned 1
  // still match.
  return a.is_number_float() == b.is_number_float() && a == b;
}

const Value& member(const Value& value, std::string_view key) {
  // Static, because a reference to it is returned. A member that is found lies inside `value` and
  // lives no longer than that.
  static const Value kNull;
  const auto found = value.find(key);
  return found == value.end() ? kNull : *found;
}

Node node_of(const Value& value) {
  if (value.is_object()) {
    Node::Object members;
    for (const auto& [key, item] : value.items()) members.push_back({key, node_of(item)});
    return {.value = std::move(members)};
  }
  if (value.is_array()) {
    Node::Array elements;
    for (const Value& item : value) elements.push_back(node_of(item));
    return {.value = std::move(elements)};
  }
  if (value.is_string()) return {.value = value.get<std::string>()};
  if (value.is_boolean()) return {.value = value.get<bool>()};
  if (value.is_number_float()) return {.value = value.get<double>()};
  if (!value.is_number()) return {};
  // A 5 may be stored as signed. It is made unsigned here, as `Node` requires and
  // `unsigned_integer` expects.
  if (value.is_number_unsigned() || value >= 0) return {.value = value.get<std::uint64_t>()};
  return {.value = value.get<std::int64_t>()};
}

Value value_of(const Node& node) {
  return std::visit(
      []<typename Kind>(const Kind& content) -> Value {
        if constexpr (std::same_as<Kind, Node::Object>) {
          auto object = Value::object();
          // Assignment lets a repeated key replace the earlier one: {"a":1,"a":2} gives 2.
          for (const auto& [key, item] : content) object[key] = value_of(item);
          return object;
        } else if constexpr (std::same_as<Kind, Node::Array>) {
          auto array = Value::array();
          for (const Node& item : content) array.push_back(value_of(item));
          return array;
        } else if constexpr (std::same_as<Kind, Node::Foreign>) {
          return nullptr;
        } else {
          return content;
        }
      },
      node.value);
}

ValueWriter::ValueWriter() = default;
ValueWriter::~ValueWriter() = default;

// Returns the stored value, not the argument, so that `begin_array` and `begin_object` can keep
// its address. The addresses in `open_` stay valid because only the innermost container receives
// values: an outer array cannot grow, and so move its elements, while one of them is open.
Value& ValueWriter::add(Value value) {
  if (open_.empty()) return root_ = std::move(value);
  Value& parent = *open_.back();
  return parent.is_array() ? parent.emplace_back(std::move(value))
                           : parent[key_] = std::move(value);
}

void ValueWriter::null() {
  add(nullptr);
}
void ValueWriter::boolean(bool value) {
  add(value);
}
void ValueWriter::integer(std::int64_t value) {
  add(value);
}
void ValueWriter::natural(std::uint64_t value) {
  add(value);
}
void ValueWriter::real(double value) {
  // Stores a real null, not a float that would merely print as null.
  add(std::isfinite(value) ? Value(value) : Value());
}
void ValueWriter::string(std::string_view value) {
  add(value);
}
void ValueWriter::begin_array() {
  open_.push_back(&add(Value::array()));
}
void ValueWriter::end_array() {
  open_.pop_back();
}
void ValueWriter::begin_object() {
  open_.push_back(&add(Value::object()));
}
void ValueWriter::key(std::string_view name) {
  // Held only until the next `add`, so the keys of a nested object may overwrite it.
  key_ = name;
}
void ValueWriter::end_object() {
  open_.pop_back();
}
Value ValueWriter::take() && {
  return std::move(root_);
}

bool Codec<Value>::read(Reader&, const Node& node, Value& out) {
  out = value_of(node);
  return true;
}

void Codec<Value>::write(Writer& writer, const Value& value) {
  using Kind = Value::value_t;
  switch (value.type()) {
    case Kind::object:
      writer.begin_object();
      for (const auto& [key, item] : value.items()) {
        writer.key(key);
        write(writer, item);
      }
      return writer.end_object();
    case Kind::array:
      writer.begin_array();
      for (const Value& item : value) write(writer, item);
      return writer.end_array();
    case Kind::string: return writer.string(value.get_ref<const std::string&>());
    case Kind::boolean: return writer.boolean(value.get<bool>());
    case Kind::number_integer: return writer.integer(value.get<std::int64_t>());
    case Kind::number_unsigned: return writer.natural(value.get<std::uint64_t>());
    case Kind::number_float: return writer.real(value.get<double>());
    // Takes null and also the library's kinds that JSON has no form for, such as binary.
    default: return writer.null();
  }
}

}  // namespace belvora::json
