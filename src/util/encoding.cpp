/*
 * Turns bytes into hexadecimal and back, and reads base64 in the URL alphabet, with libsodium
 * doing the conversion. The decoders answer none for malformed text and never hand out a part that
 * was decoded before the error.
 */
#include "util/encoding.h"

#include <sodium.h>

#include "util/text.h"

namespace belvora::util {
namespace {

constexpr int kBase64Url = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

}  // namespace

std::string to_hex(std::string_view bytes) {
  std::string text(bytes.size() * 2, '\0');
  // The function also writes a closing zero, which lands on the string's own terminator; hence the
  // size plus one.
  sodium_bin2hex(text.data(), text.size() + 1, unsigned_data(bytes), bytes.size());
  return text;
}

std::optional<std::string> from_hex(std::string_view text) {
  text = trim(text);
  if (text.empty() || text.size() % 2 != 0) return std::nullopt;
  std::string bytes(text.size() / 2, '\0');
  // Without a pointer for the end, sodium_hex2bin fails unless it could read the whole text.
  if (sodium_hex2bin(unsigned_buffer(bytes), bytes.size(), text.data(), text.size(), nullptr,
                     nullptr, nullptr) != 0) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::string> from_base64url(std::string_view text) {
  if (text.empty()) return "";
  // Some versions of libsodium take bytes beyond ASCII for digits.
  for (const char c : text) {
    if (!is_ascii_alnum(c) && c != '-' && c != '_') return std::nullopt;
  }
  // Four digits carry three bytes, so the length of the text is room enough. The true length is
  // known after decoding.
  std::string bytes(text.size(), '\0');
  std::size_t length = 0;
  if (sodium_base642bin(unsigned_buffer(bytes), bytes.size(), text.data(), text.size(), nullptr,
                        &length, nullptr, kBase64Url) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace belvora::util
