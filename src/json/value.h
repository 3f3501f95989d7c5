#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "json/codec.h"
#include "json/value_fwd.h"

/// Use `parse`, `to_text` and `same` in place of the library's `parse`, `dump` and `==`.
namespace belvora::json {

/// Of a repeated key the later value counts. Errors are those of `parse_node`.
Result<Value> parse(std::string_view text);

/// `text` with each escaped surrogate that lacks its partner, which browsers send and `parse`
/// refuses, replaced by U+FFFD.
std::string replace_lone_surrogates(std::string text);

/// Equality that tells 1 from 1.0.
bool same(const Value& a, const Value& b);

/// The member `key`; null when there is none or `value` is no object.
const Value& member(const Value& value, std::string_view key);

Node node_of(const Value& value);
Value value_of(const Node& node);

/// For settings: errors name no position, and the first wrong key in byte order is reported.
template <typename T>
Result<T> from_value(const Value& value) {
  return from_node<T>(node_of(value), Origin::kJsonValue);
}

/// The member `key` as a `T`; none when it is absent or something else.
template <typename T>
std::optional<T> member_as(const Value& value, std::string_view key) {
  auto read = from_value<T>(member(value, key));
  return read ? std::optional(*std::move(read)) : std::nullopt;
}

class ValueWriter final : public Writer {
 public:
  ValueWriter();
  ~ValueWriter() override;

  void null() override;
  void boolean(bool value) override;
  void integer(std::int64_t value) override;
  void natural(std::uint64_t value) override;
  void real(double value) override;
  void string(std::string_view value) override;
  void begin_array() override;
  void end_array() override;
  void begin_object() override;
  void key(std::string_view name) override;
  void end_object() override;

  [[nodiscard]] Value take() &&;

 private:
  Value& add(Value value);

  Value root_;
  std::vector<Value*> open_;
  std::string key_;
};

/// Its text has every object's keys in byte order.
template <typename T>
Value to_value(const T& value) {
  ValueWriter writer;
  json::write(writer, value);
  return std::move(writer).take();
}

template <>
struct Codec<Value> {
  static bool read(Reader& reader, const Node& node, Value& out);
  static void write(Writer& writer, const Value& value);
};

}  // namespace belvora::json
