/*
 * Turns C++ values into JSON and back through one Codec for each kind of type. To read, from_text
 * parses the text into a tree of nodes and from_node lets the codec of `T` fill a value, which
 * calls the codecs of its elements or members in turn. A read that fails returns false and leaves
 * its error in the shared Reader, where from_node collects it. Writing needs no tree: each codec
 * sends its value straight to the Writer. A type without a codec does not compile, as the general
 * template is only declared.
 */
#pragma once

#include <array>
#include <chrono>
#include <concepts>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "json/fields.h"
#include "json/reader.h"
#include "json/writer.h"
#include "util/cents.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/words.h"

/// Reads and writes records (json/fields.h) and what they are made of. Untyped JSON is in
/// json/value.h, which is slow to compile: include it only where it is needed.
namespace belvora::json {

/// How `T` is read and written. Specialise it for a type with a form of its own.
template <typename T>
struct Codec;

template <typename T>
void write(Writer& writer, const T& value) {
  Codec<T>::write(writer, value);
}

/// Compact JSON, with the members of records in their declared order.
template <typename T>
std::string to_text(const T& value) {
  TextWriter writer;
  json::write(writer, value);
  return std::move(writer).take();
}

template <typename T>
Result<T> from_node(const Node& node, Origin origin) {
  Reader reader(origin);
  // `T` needs a default value to read into. After a failure it may be half filled, and it is
  // dropped.
  T value{};
  if (!Codec<T>::read(reader, node, value)) return fail(reader.error());
  return value;
}

/// For typed bodies: a repeated key is an error, and every error names its line and column.
template <typename T>
Result<T> from_text(std::string_view text) {
  return from_node<T>(BV_TRY(parse_node(text)), Origin::kJsonText);
}

// bool also counts as an unsigned integral type, but a full specialisation like this one is chosen
// before the constrained template for those.
template <>
struct Codec<bool> {
  static bool read(Reader& reader, const Node& node, bool& out) {
    const auto* truth = node.as<bool>();
    if (!truth) return reader.invalid_type(node, "a boolean");
    out = *truth;
    return true;
  }
  static void write(Writer& writer, bool value) { writer.boolean(value); }
};

template <std::signed_integral T>
struct Codec<T> {
  static bool read(Reader& reader, const Node& node, T& out) {
    std::int64_t wide = 0;
    // The reader is told the width of `T`, 32 bits for a 4-byte int, because the cast below would
    // cut a wider number without a word.
    if (!reader.signed_integer(node, sizeof(T) * 8, wide)) return false;
    out = static_cast<T>(wide);
    return true;
  }
  static void write(Writer& writer, T value) { writer.integer(value); }
};

template <std::unsigned_integral T>
struct Codec<T> {
  static bool read(Reader& reader, const Node& node, T& out) {
    std::uint64_t wide = 0;
    // This compares types, not widths: where std::uint64_t is unsigned long it is not Usize, and
    // where it is unsigned long long the two are the same.
    if (!reader.unsigned_integer(node, sizeof(T) * 8, std::same_as<T, Usize>, wide)) return false;
    out = static_cast<T>(wide);
    return true;
  }
  static void write(Writer& writer, T value) { writer.natural(value); }
};

template <>
struct Codec<double> {
  static bool read(Reader& reader, const Node& node, double& out) { return reader.real(node, out); }
  static void write(Writer& writer, double value) { writer.real(value); }
};

template <>
struct Codec<std::string> {
  static bool read(Reader& reader, const Node& node, std::string& out) {
    const auto* text = node.as<std::string>();
    if (!text) return reader.invalid_type(node, "a string");
    out = *text;
    return true;
  }
  static void write(Writer& writer, const std::string& value) { writer.string(value); }
};

// Can only be written. A view that was read would point into the node tree and dangle once that is
// gone.
template <>
struct Codec<std::string_view> {
  static void write(Writer& writer, std::string_view value) { writer.string(value); }
};

template <>
struct Codec<Cents> {
  static bool read(Reader& reader, const Node& node, Cents& out) {
    // The bare count, with no decimal point: a value of 1250 is written as 1250, not as 12.50.
    return Codec<std::int64_t>::read(reader, node, out.value);
  }
  static void write(Writer& writer, Cents amount) { writer.integer(amount.value); }
};

/// A duration is its count, in its own unit and number type.
template <typename Rep, typename Period>
struct Codec<std::chrono::duration<Rep, Period>> {
  using Duration = std::chrono::duration<Rep, Period>;
  // The unit is not in the JSON: 90 means 90 seconds or 90 minutes depending on the member's type,
  // so changing that type changes what existing data means.
  static bool read(Reader& reader, const Node& node, Duration& out) {
    Rep count{};
    if (!Codec<Rep>::read(reader, node, count)) return false;
    out = Duration(count);
    return true;
  }
  static void write(Writer& writer, Duration span) { json::write(writer, span.count()); }
};

/// Reads a type that is written as a text; `parse` gives none for a text that is not `wanted`.
template <typename T>
bool read_parsed(Reader& reader, const Node& node, T& out, auto parse, std::string_view wanted) {
  const auto* text = node.as<std::string>();
  if (!text) return reader.invalid_type(node, "a string");
  auto parsed = parse(*text);
  if (!parsed) return reader.invalid_value(node, wanted);
  out = *std::move(parsed);
  return true;
}

template <>
struct Codec<Date> {
  static bool read(Reader& reader, const Node& node, Date& out) {
    return read_parsed(reader, node, out, util::parse_date, "a date");
  }
  static void write(Writer& writer, Date date) { writer.string(date.text()); }
};

template <>
struct Codec<UtcTime> {
  static bool read(Reader& reader, const Node& node, UtcTime& out) {
    return read_parsed(reader, node, out, util::parse_rfc3339, "a time");
  }
  static void write(Writer& writer, UtcTime time) { writer.string(util::rfc3339(time)); }
};

template <util::Worded E>
struct Codec<E> {
  static bool read(Reader& reader, const Node& node, E& out) {
    std::size_t place = 0;
    // `place` is the position of the word in the enum's list, so the enumerators must count from 0
    // in the order of their words. `E{}` serves only to pick the list.
    if (!reader.word(node, enum_words(E{}), place)) return false;
    out = static_cast<E>(place);
    return true;
  }
  static void write(Writer& writer, E value) { writer.string(util::word_of(value)); }
};

template <typename T>
struct Codec<std::optional<T>> {
  static bool read(Reader& reader, const Node& node, std::optional<T>& out) {
    out.reset();
    // A null ends the test early and leaves none. Otherwise an empty `T` is put in place and read
    // into, so a failed read leaves the optional filled.
    return node.as<std::nullptr_t>() || Codec<T>::read(reader, node, out.emplace());
  }
  static void write(Writer& writer, const std::optional<T>& value) {
    value ? json::write(writer, *value) : writer.null();
  }
};

template <typename T>
concept Map = requires { typename T::mapped_type; };

/// A vector or set; an array or span can be written.
template <typename T>
concept List = !Map<T> && !Record<T> && requires(T list) {
  // Strings pass this test too, but their full specialisations are chosen first.
  typename T::value_type;
  list.begin();
};

template <List T>
struct Codec<T> {
  static bool read(Reader& reader, const Node& node, T& out) {
    const auto* array = node.as<Node::Array>();
    if (!array) return reader.invalid_type(node, "a sequence");
    // What is read replaces a default list instead of adding to it.
    out.clear();
    for (const Node& element : *array) {
      typename T::value_type item{};
      if (!Codec<typename T::value_type>::read(reader, element, item)) return false;
      // Inserting at the end suits vectors and sets alike; for a set the place is only a hint, and
      // an element it already holds is dropped.
      out.insert(out.end(), std::move(item));
    }
    return true;
  }
  static void write(Writer& writer, const T& list) {
    writer.begin_array();
    for (const auto& item : list) json::write<typename T::value_type>(writer, item);
    writer.end_array();
  }
};

/// Keyed by text; one keyed by anything that fmt can print can be written.
template <Map T>
struct Codec<T> {
  static bool read(Reader& reader, const Node& node, T& out) {
    const auto* object = node.as<Node::Object>();
    if (!object) return reader.invalid_type(node, "a map");
    out.clear();
    for (const auto& [key, value] : *object) {
      // A repeated key is read into the same element again, so {"a": 1, "a": 2} leaves 2.
      if (!Codec<typename T::mapped_type>::read(reader, value, out[key])) return false;
    }
    return true;
  }
  static void write(Writer& writer, const T& map) {
    writer.begin_object();
    for (const auto& [key, value] : map) {
      writer.key(fmt::format("{}", key));
      json::write(writer, value);
    }
    writer.end_object();
  }
};

template <Record T>
struct Codec<T> {
  static bool read(Reader& reader, const Node& node, T& out) {
    if constexpr (requires { T::read_defaults(); }) {
      out = T::read_defaults();
    } else {
      out = T{};
    }
    // Makes one slot for each field, in table order, each pointing into `out`, which must
    // therefore stay where it is until the reader is done. A computed field has no slot_of, which
    // is why a record with one cannot be read.
    const auto slots = std::apply(
        [&](const auto&... field) { return std::array{slot_of(field, out)...}; }, kTable.fields);
    return reader.record(node, {kTable.name, slots, kTable.refuses_unknown, kTable.is_secret});
  }

  static void write(Writer& writer, const T& value) {
    writer.begin_object();
    write_members(writer, value);
    writer.end_object();
  }

  /// Without the braces, for an object that holds further members.
  static void write_members(Writer& writer, const T& value) {
    // The fold over the comma runs from left to right, which keeps the declared order.
    std::apply([&](const auto&... field) { (write_member(writer, field, value), ...); },
               kTable.fields);
  }

 private:
  static constexpr auto kTable = T::fields();

  template <typename Owner, typename Member>
  static Reader::Slot slot_of(const Field<Owner, Member>& field, T& out) {
    // The slot forgets the member's type so that all slots fit one array; the function beside the
    // pointer knows it and casts back.
    return {field.key, field.is_required, &(out.*field.member),
            [](Reader& reader, const Node& node, void* member) {
              return Codec<Member>::read(reader, node, *static_cast<Member*>(member));
            }};
  }

  template <typename Owner, typename Member>
  static void write_member(Writer& writer, const Field<Owner, Member>& field, const T& value) {
    // A field without a test is written whatever its value.
    if (field.is_omitted && field.is_omitted(value.*field.member)) return;
    writer.key(field.key);
    json::write(writer, value.*field.member);
  }

  template <typename Getter>
  static void write_member(Writer& writer, const Computed<Getter>& field, const T& value) {
    writer.key(field.key);
    // std::invoke takes a plain function and a member function alike.
    json::write(writer, std::invoke(field.get, value));
  }
};

}  // namespace belvora::json
