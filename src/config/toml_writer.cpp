/*
 * Builds TOML text from a stream of calls. `key` stores a name; then a value call writes a line
 * through `put`, or `begin_object` opens a table under that name. Inside an array, values gather
 * in `list_` until `end_array` writes them as one. An object's plain values must come before its
 * nested objects, because a line after a table header belongs to that table.
 */
#include "config/toml_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <utility>

#include <fmt/core.h>

#include "util/numbers.h"
#include "util/text.h"

namespace belvora::config {
namespace {

bool needs_code(char c) {
  // The cast matters where `char` is signed: the bytes of "ü" would be negative there and count as
  // control characters.
  return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
}

std::string basic_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (needs_code(c)) {
      quoted += fmt::format("\\u{:04X}", int{c});
    } else if (c == '\t') {
      quoted += "\\t";
    } else {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
  }
  return quoted + '"';
}

/// A literal string where that spares escapes, so that a path stays as its owner knows it.
std::string string_text(std::string_view bytes) {
  const std::string text = util::lossy_utf8(bytes);
  const bool is_literal = text.find_first_of("\"\\") != text.npos && !text.contains('\'') &&
                          std::ranges::none_of(text, needs_code);
  return is_literal ? "'" + text + "'" : basic_string(text);
}

std::string float_text(double value) {
  // The parser takes no number of more than 128 characters.
  std::array<char, 100> digits{};
  const auto [end, error] =
      std::to_chars(digits.begin(), digits.end(), value, std::chars_format::fixed);
  if (error != std::errc{}) return util::float_text(value);
  const std::string text(digits.data(), end);
  // 3 becomes "3.0", since TOML reads a bare "3" as an integer.
  return std::isfinite(value) && !text.contains('.') ? text + ".0" : text;
}

}  // namespace

void TomlWriter::boolean(bool value) {
  put(value ? "true" : "false");
}

void TomlWriter::integer(std::int64_t value) {
  put(std::to_string(value));
}

void TomlWriter::natural(std::uint64_t value) {
  integer(util::saturate<std::int64_t>(value));
}

void TomlWriter::real(double value) {
  put(float_text(value));
}

void TomlWriter::string(std::string_view value) {
  put(string_text(value));
}

void TomlWriter::begin_array() {
  in_list_ = true;
}

void TomlWriter::end_array() {
  // Cleared first, or `put` would add the finished array to `list_` instead of writing it.
  in_list_ = false;
  put("[" + util::join(std::exchange(list_, {}), ", ") + "]");
}

void TomlWriter::begin_object() {
  // The outermost object is the root table and gets no header. Others wait for their first value,
  // so "a" with nothing but a filled "b" inside prints "[a.b]" alone; `end_object` writes the
  // header of an empty one.
  header_due_ = !path_.empty();
  path_.push_back(key_);
}

void TomlWriter::key(std::string_view name) {
  const bool is_bare = !name.empty() && std::ranges::all_of(name, [](char c) {
    return util::is_ascii_alnum(c) || c == '-' || c == '_';
  });
  key_ = is_bare ? name : string_text(name);
}

void TomlWriter::end_object() {
  write_due_header();
  path_.pop_back();
}

void TomlWriter::put(std::string value) {
  if (in_list_) return list_.push_back(std::move(value));
  write_due_header();
  text_ += fmt::format("{} = {}\n", key_, value);
}

void TomlWriter::write_due_header() {
  if (!std::exchange(header_due_, false)) return;
  if (!text_.empty()) text_ += '\n';
  text_ += fmt::format("[{}]\n", util::join(std::span(path_).subspan(1), "."));
}

}  // namespace belvora::config
