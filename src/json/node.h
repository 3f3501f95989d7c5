#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "util/result.h"

namespace belvora::json {

/// Counts from 1; line 0 stands for a value that came from no text.
struct Position {
  std::uint32_t line = 0;
  std::uint32_t column = 0;
};

/// A parsed document as the record reader sees it, whether it was JSON or TOML: members in their
/// order, repeated keys kept, and each value with its position.
struct Node {
  struct Member;
  using Array = std::vector<Node>;
  using Object = std::vector<Member>;
  /// A value of a kind that no field takes, such as a TOML date, by the name errors give it.
  struct Foreign {
    std::string_view kind;
  };

  /// A whole number is unsigned unless it is negative.
  std::variant<std::nullptr_t, bool, std::uint64_t, std::int64_t, double, std::string, Array,
               Object, Foreign>
      value;
  Position position;

  template <typename Kind>
  [[nodiscard]] const Kind* as() const {
    return std::get_if<Kind>(&value);
  }
};

struct Node::Member {
  std::string key;
  Node value;
};

/// Arrays and objects nest at most this deep.
inline constexpr std::size_t kMaxDepth = 128;

/// An error names the line and column, and never quotes the text.
Result<Node> parse_node(std::string_view text);

}  // namespace belvora::json
