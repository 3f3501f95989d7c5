#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

/// All texts are UTF-8, and a "character" is a code point. A byte that belongs to none counts as
/// one character, so no function here fails. Views that come back point into the argument.
namespace belvora::util {

constexpr bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_ascii_letter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
constexpr bool is_ascii_alnum(char c) {
  return is_digit(c) || is_ascii_letter(c);
}

/// Removes the first character of `text`, which is not empty, and returns it (U+FFFD if invalid).
char32_t pop_char(std::string_view& text);
void append_char(std::string& text, char32_t character);
/// By the Unicode definitions.
bool is_white_space(char32_t character);
bool is_alphanumeric(char32_t character);

bool is_utf8(std::string_view bytes);
/// `bytes` with every invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

/// Without Unicode white space at the ends.
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
/// Whether anything is left after trimming.
bool has_text(std::string_view text);

/// By the full Unicode mapping.
std::string lower(std::string_view text);
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

std::size_t char_count(std::string_view text);
/// The first `count` characters.
std::string_view take_chars(std::string_view text, std::size_t count);
/// The first `count` characters, followed by "…" when that is not all.
std::string shorten(std::string_view text, std::size_t count);

/// Every piece between separators, the empty ones too.
std::vector<std::string_view> split(std::string_view text, char separator);
/// The pieces between runs of Unicode white space; none is empty.
std::vector<std::string_view> split_words(std::string_view text);
/// Without their LF or CRLF; a final line end adds no empty line.
std::vector<std::string_view> split_lines(std::string_view text);

std::string join(const auto& pieces, std::string_view separator) {
  std::string text;
  for (std::string_view before; const auto& piece : pieces) {
    text.append(before).append(piece);
    before = separator;
  }
  return text;
}

/// `from` is not empty.
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);

/// Whether `text` equals `shape`, in which each "0" stands for any digit.
bool has_shape(std::string_view text, std::string_view shape);

/// In double quotes, with backslash escapes for the quote, the backslash and control characters.
std::string quote(std::string_view text);

/// As a URL component: everything but ASCII letters, digits and - . _ ~ becomes %XX.
std::string percent_encode(std::string_view text);

}  // namespace belvora::util
