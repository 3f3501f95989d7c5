/*
 * Ranks urgency and ties each level to its stored word.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "model/stored_word.h"

namespace belvora::model {

/// In rising urgency.
enum class Severity : std::uint8_t { kGreen, kAmber, kRed };

constexpr auto enum_words(Severity) {
  return util::words("green", "amber", "red");
}
inline Severity from_stored_word(Severity, std::string_view text) {
  // Text that names no level reads as green, the least urgent.
  return word_or(Severity::kGreen, text);
}

}  // namespace belvora::model
