#include "engine/rule/like_pattern.h"

#include "util/text.h"

namespace belvora::engine::rule {

constexpr std::size_t kMaxPatternChars = 200;

LikePattern::LikePattern(std::string_view pattern) {
  if (util::take_chars(pattern, kMaxPatternChars) == pattern) pattern_ = util::lower(pattern);
}

bool LikePattern::like_match(std::string_view text) const {
  if (!pattern_) return false;
  std::string_view pattern = *pattern_;

  // Only the latest "%" ever has to take more characters, so one place to come back to is enough.
  std::optional<std::string_view> after_percent;
  std::string_view retry_at;
  while (!text.empty()) {
    if (!pattern.empty()) {
      const char32_t wanted = util::pop_char(pattern);
      if (wanted == '%') {
        after_percent = pattern;
        retry_at = text;
        continue;
      }
      if (util::pop_char(text) == wanted || wanted == '_') continue;
    }
    if (!after_percent) return false;
    util::pop_char(retry_at);
    text = retry_at;
    pattern = *after_percent;
  }
  return pattern.find_first_not_of('%') == std::string_view::npos;
}

}  // namespace belvora::engine::rule
