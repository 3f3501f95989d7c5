#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Bytes as text, and back.
namespace belvora::util {

/// Bytes as C libraries take them.
inline const unsigned char* unsigned_data(std::string_view bytes) {
  return reinterpret_cast<const unsigned char*>(bytes.data());
}
inline unsigned char* unsigned_buffer(std::string& bytes) {
  return reinterpret_cast<unsigned char*>(bytes.data());
}

/// Two lower-case digits a byte.
std::string to_hex(std::string_view bytes);
/// Accepts either case and white space at the ends; none for an empty text.
std::optional<std::string> from_hex(std::string_view text);

/// The URL alphabet of RFC 4648, without padding. Refuses padding, white space and spare bits that
/// are not zero.
std::optional<std::string> from_base64url(std::string_view text);

}  // namespace belvora::util
