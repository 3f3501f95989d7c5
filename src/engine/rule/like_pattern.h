#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace belvora::engine::rule {

/// A pattern as in SQL's LIKE, without regard to case in any script: "%" stands for any run of
/// characters and "_" for one. A pattern of more than 200 characters matches nothing.
class LikePattern {
 public:
  explicit LikePattern(std::string_view pattern);

  /// `text` is in lower case already. Takes at most its length times the pattern's in steps.
  [[nodiscard]] bool like_match(std::string_view text) const;

 private:
  std::optional<std::string> pattern_;
};

}  // namespace belvora::engine::rule
