/*
 * Turns writer calls straight into JSON text, with no tree in between. One flag, `after_value_`,
 * decides on commas: `token` writes one when a value came before, opening brackets and keys clear
 * the flag, and closing brackets set it. The order of calls is not checked, so the caller must
 * balance the brackets.
 */
#include "json/writer.h"

#include <cmath>

#include <fmt/format.h>

#include "util/numbers.h"
#include "util/text.h"

namespace belvora::json {
namespace {

void append_escaped(std::string& text, std::string_view value) {
  while (!value.empty()) {
    const auto c = static_cast<unsigned char>(value.front());
    // Characters beyond ASCII are decoded and encoded again one by one. Without the cast above,
    // such bytes would be negative where `char` is signed.
    if (c >= 0x80) {
      util::append_char(text, util::pop_char(value));
      continue;
    }
    value.remove_prefix(1);
    switch (c) {
      case '"': text += "\\\""; break;
      case '\\': text += "\\\\"; break;
      case '\b': text += "\\b"; break;
      case '\t': text += "\\t"; break;
      case '\n': text += "\\n"; break;
      case '\f': text += "\\f"; break;
      case '\r': text += "\\r"; break;
      default:
        if (c < ' ') {
          text += fmt::format("\\u{:04x}", c);
        } else {
          text += static_cast<char>(c);
        }
    }
  }
}

}  // namespace

void TextWriter::token(std::string_view text) {
  if (after_value_) text_ += ',';
  text_ += text;
  after_value_ = true;
}

void TextWriter::null() {
  token("null");
}

void TextWriter::boolean(bool value) {
  token(value ? "true" : "false");
}

void TextWriter::integer(std::int64_t value) {
  token(fmt::format_int(value).c_str());
}

void TextWriter::natural(std::uint64_t value) {
  token(fmt::format_int(value).c_str());
}

void TextWriter::real(double value) {
  token(std::isfinite(value) ? util::float_text(value) : "null");
}

void TextWriter::string(std::string_view value) {
  token("\"");
  append_escaped(text_, value);
  text_ += '"';
}

void TextWriter::begin_array() {
  token("[");
  after_value_ = false;
}

void TextWriter::end_array() {
  // Bypasses `token`, which would put a comma before the bracket, as in [1,].
  text_ += ']';
  after_value_ = true;
}

void TextWriter::begin_object() {
  token("{");
  after_value_ = false;
}

void TextWriter::key(std::string_view name) {
  // Writes the comma between members too, as a key follows the previous value.
  string(name);
  text_ += ':';
  after_value_ = false;
}

void TextWriter::end_object() {
  text_ += '}';
  after_value_ = true;
}

}  // namespace belvora::json
