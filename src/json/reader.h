#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "json/node.h"
#include "util/result.h"

namespace belvora::json {

/// Where a document came from. It decides how errors are placed, and whether a record given as
/// an array may be too long (only in TOML).
enum class Origin { kJsonText, kJsonValue, kToml };

/// The checks behind every `Codec::read`. Each returns false once it has kept an error, and the
/// first error ends the read. No value is ever converted to another kind, but for a whole number
/// read as a float.
class Reader {
 public:
  /// A record's field table with the types taken out, so that the rules are compiled once.
  struct Slot {
    std::string_view key;
    bool required;
    void* member;
    bool (*read)(Reader&, const Node&, void* member);
  };
  struct Shape {
    std::string_view name;
    std::span<const Slot> slots;
    bool refuses_unknown;
    bool is_secret;
  };

  explicit Reader(Origin origin) : origin_(origin) {}

  bool record(const Node& node, const Shape& shape);
  bool signed_integer(const Node& node, unsigned bits, std::int64_t& out);
  bool unsigned_integer(const Node& node, unsigned bits, bool is_size, std::uint64_t& out);
  bool real(const Node& node, double& out);
  /// Gives the place of the word among `words`.
  bool word(const Node& node, std::span<const std::string_view> words, std::size_t& out);

  bool invalid_type(const Node& node, std::string_view wanted);
  bool invalid_value(const Node& node, std::string_view wanted);
  bool invalid_length(const Node& node, std::size_t length, std::string_view wanted);
  bool refuse(const Node& node, std::string text);

  [[nodiscard]] Error error() const;

 private:
  bool members(const Node& node, const Node::Object& object, const Shape& shape);
  bool elements(const Node& node, const Node::Array& array, const Shape& shape);
  [[nodiscard]] std::string describe(const Node& node) const;

  Origin origin_;
  bool in_secret_ = false;
  std::string failure_;
  Position position_;
};

}  // namespace belvora::json
