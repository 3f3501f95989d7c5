/*
 * Decodes, tests, cuts and rewrites UTF-8 text, with utf8proc supplying the character data. The
 * functions that work on whole characters take them off the front of a view with pop_char, which
 * gives U+FFFD for an invalid sequence and moves on. Trimming, taking and splitting return views
 * into the caller's buffer, which must outlive them, while functions that change text build a new
 * string. The ASCII functions go byte by byte and leave bytes beyond ASCII as they are.
 */
#include "util/text.h"

#include <algorithm>
#include <array>

#include <fmt/core.h>
#include <utf8proc.h>

namespace belvora::util {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

char to_ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}
char to_ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// Bytes after the first in a UTF-8 character have the form 10xxxxxx, which no first byte has.
bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The length of the character at the start of `text`, or 0 when there is no valid one.
std::size_t decode(std::string_view text, char32_t& character) {
  utf8proc_int32_t point = 0;
  // A negative answer means invalid bytes and 0 an empty text; both become length 0 with U+FFFD as
  // the character.
  const auto length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                       static_cast<utf8proc_ssize_t>(text.size()), &point);
  character = length > 0 ? static_cast<char32_t>(point) : kReplacement;
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

/// The length of the invalid sequence at the start of `text`: a character that was cut short
/// counts as one.
std::size_t invalid_length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  // `most` is one byte less than the full character that the lead byte announces. In E2 82 41 the
  // first two bytes form one invalid sequence, and 41 is left to be read as a character.
  const std::size_t most = lead >= 0xF5 ? 1 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
  std::size_t length = 1;
  while (length < std::min(most, text.size()) && is_continuation(text[length])) ++length;
  return length;
}

utf8proc_category_t category_of(char32_t character) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(character));
}

bool is_cased(char32_t character) {
  const auto category = category_of(character);
  // Relies on utf8proc numbering the upper, lower and title case letters in a row.
  return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LT;
}

// Takes the view by value, so the pop does not move the caller's position.
bool starts_cased(std::string_view text) {
  return !text.empty() && is_cased(pop_char(text));
}

}  // namespace

// `text` must not be empty, as invalid_length reads its first byte. At least one byte goes at each
// call, which is what brings the loops built on this to an end.
char32_t pop_char(std::string_view& text) {
  char32_t character = 0;
  const std::size_t length = decode(text, character);
  text.remove_prefix(length > 0 ? length : invalid_length(text));
  return character;
}

void append_char(std::string& text, char32_t character) {
  std::array<utf8proc_uint8_t, 4> bytes{};
  const auto length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(character), bytes.data());
  text.append(bytes.begin(), bytes.begin() + length);
}

bool is_white_space(char32_t character) {
  if (character < 0x80) return character == ' ' || (character >= '\t' && character <= '\r');
  const auto category = category_of(character);
  // U+0085 is a control character by category, so the test for separators would miss it.
  return character == 0x85 ||
         (category >= UTF8PROC_CATEGORY_ZS && category <= UTF8PROC_CATEGORY_ZP);
}

bool is_alphanumeric(char32_t character) {
  const auto category = category_of(character);
  return (category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO) ||
         (category >= UTF8PROC_CATEGORY_ND && category <= UTF8PROC_CATEGORY_NO);
}

bool is_utf8(std::string_view bytes) {
  for (char32_t character = 0; !bytes.empty();) {
    // Uses decode and not pop_char, because U+FFFD can also stand in valid text; the length of 0
    // is what marks an error.
    const std::size_t length = decode(bytes, character);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string text;
  // A first estimate: a replacement takes three bytes, where the invalid sequence may have had
  // one.
  text.reserve(bytes.size());
  while (!bytes.empty()) append_char(text, pop_char(bytes));
  return text;
}

std::string_view trim_start(std::string_view text) {
  // `rest` runs one character ahead, and `text` follows it only past white space.
  for (auto rest = text; !rest.empty() && is_white_space(pop_char(rest));) text = rest;
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    // Goes back over continuation bytes to where the last character should start.
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation(text[start])) --start;
    auto last = text.substr(start);
    // Bytes left in `last` mean that the tail is more than one character, such as a space followed
    // by a stray continuation byte. That is invalid text, not white space, so trimming stops.
    if (!is_white_space(pop_char(last)) || !last.empty()) break;
    text = text.substr(0, start);
  }
  return text;
}

std::string_view trim(std::string_view text) {
  return trim_end(trim_start(text));
}

bool has_text(std::string_view text) {
  return !trim_start(text).empty();
}

std::string lower(std::string_view text) {
  std::string lowered;
  lowered.reserve(text.size());
  // `previous` serves the sigma at the end of a word, which becomes ς after a cased character when
  // no cased one comes next. The Σ that ends ΟΔΟΣ follows Ο and meets the end of the text, so it
  // gives ς; a Σ on its own gives σ.
  for (char32_t previous = 0; !text.empty();) {
    const char32_t character = pop_char(text);
    // Its full lower case is two characters, which utf8proc_tolower, mapping one to one, cannot
    // return.
    if (character == U'İ') {
      lowered += "i\u0307";
    } else if (character == U'Σ' && is_cased(previous) && !starts_cased(text)) {
      lowered += "ς";
    } else {
      const auto point = utf8proc_tolower(static_cast<utf8proc_int32_t>(character));
      append_char(lowered, static_cast<char32_t>(point));
    }
    previous = character;
  }
  return lowered;
}

std::string ascii_lower(std::string_view text) {
  std::string lowered(text);
  std::ranges::transform(lowered, lowered.begin(), to_ascii_lower);
  return lowered;
}

std::string ascii_upper(std::string_view text) {
  std::string raised(text);
  std::ranges::transform(raised, raised.begin(), to_ascii_upper);
  return raised;
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, {}, to_ascii_lower, to_ascii_lower);
}

std::size_t char_count(std::string_view text) {
  std::size_t count = 0;
  for (; !text.empty(); ++count) pop_char(text);
  return count;
}

std::string_view take_chars(std::string_view text, std::size_t count) {
  auto rest = text;
  for (; count > 0 && !rest.empty(); --count) pop_char(rest);
  // `rest` is the tail of `text`, so the difference in size is the bytes taken, and the cut falls
  // between characters.
  return text.substr(0, text.size() - rest.size());
}

std::string shorten(std::string_view text, std::size_t count) {
  std::string head(take_chars(text, count));
  // The ellipsis comes on top of `count`: five characters shortened to 3 give 4.
  return head.size() < text.size() ? head + "…" : head;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (auto end = text.find(separator); end != text.npos; end = text.find(separator)) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // Added even when empty, so the result has one piece more than there are separators and is never
  // empty. split_lines depends on that when it calls back().
  pieces.push_back(text);
  return pieces;
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  for (text = trim_start(text); !text.empty(); text = trim_start(text)) {
    const auto start = text;
    // `text` stops in front of the white space that ends the word, so the sizes differ by the
    // length of the word.
    for (auto rest = text; !rest.empty() && !is_white_space(pop_char(rest));) text = rest;
    words.push_back(start.substr(0, start.size() - text.size()));
  }
  return words;
}

std::vector<std::string_view> split_lines(std::string_view text) {
  auto lines = split(text, '\n');
  // What follows the last line feed counts as a line only if it is not empty: "a\n" gives one line
  // and "a\n\n" two. It is set aside during the loop, so a '\r' at its end stays.
  const auto unended = lines.back();
  lines.pop_back();
  for (auto& line : lines) {
    if (line.ends_with('\r')) line.remove_suffix(1);
  }
  if (!unended.empty()) lines.push_back(unended);
  return lines;
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  // `from` needs at least one byte, which is what moves the search on. Text already replaced is
  // not searched again: "aaa" with "aa" turned into "a" gives "aa".
  for (auto at = text.find(from); at != text.npos; at = text.find(from)) {
    replaced.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return replaced.append(text);
}

bool has_shape(std::string_view text, std::string_view shape) {
  // A '0' in the shape takes any digit and other characters stand for themselves; the lengths must
  // agree too.
  return std::ranges::equal(
      text, shape, [](char c, char wanted) { return wanted == '0' ? is_digit(c) : c == wanted; });
}

std::string quote(std::string_view text) {
  std::string quoted = "\"";
  while (!text.empty()) {
    switch (const char32_t character = pop_char(text)) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\r': quoted += "\\r"; break;
      case '\t': quoted += "\\t"; break;
      default:
        if (category_of(character) == UTF8PROC_CATEGORY_CC) {
          quoted += fmt::format("\\u{{{:x}}}", static_cast<unsigned>(character));
        } else {
          append_char(quoted, character);
        }
    }
  }
  return quoted + '"';
}

std::string percent_encode(std::string_view text) {
  std::string encoded;
  // Goes by bytes, so é, which is C3 A9, becomes %C3%A9. The cast below keeps a negative char from
  // being written with a minus sign.
  for (const char c : text) {
    if (is_ascii_alnum(c) || std::string_view("-._~").contains(c)) {
      encoded += c;
    } else {
      encoded += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return encoded;
}

}  // namespace belvora::util
