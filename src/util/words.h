#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace belvora::util {

/// An enumeration whose values are written as words. It counts from 0 and lists its words, in the
/// order of its values, beside its definition; JSON, SQL and the log then all use them:
///
///     enum class Theme { kDark, kLight };
///     constexpr auto enum_words(Theme) { return util::words("dark", "light"); }
template <typename E>
concept Worded = requires(E value) { enum_words(value); };

constexpr auto words(const auto*... texts) {
  return std::array{std::string_view(texts)...};
}

template <Worded E>
constexpr std::string_view word_of(E value) {
  return enum_words(value)[static_cast<std::size_t>(value)];
}

/// The value spelled exactly `word`.
template <Worded E>
constexpr std::optional<E> from_word(std::string_view word) {
  const auto all = enum_words(E{});
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i] == word) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace belvora::util
