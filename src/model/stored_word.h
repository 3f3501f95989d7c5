#pragma once

#include <string_view>

#include "util/text.h"
#include "util/words.h"

namespace belvora::model {

/// The value whose word `text` is, blanks and ASCII case aside; `neutral` for any other text.
template <util::Worded E>
E word_or(E neutral, std::string_view text) {
  text = util::trim(text);
  const auto all = enum_words(neutral);
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (util::equal_ignoring_ascii_case(all[i], text)) return static_cast<E>(i);
  }
  return neutral;
}

}  // namespace belvora::model
