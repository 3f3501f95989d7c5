#pragma once

#include <string_view>

/// Keys and signatures are raw bytes.
namespace belvora::util {

inline constexpr std::size_t kEd25519SignatureSize = 64;

bool is_ed25519_key(std::string_view public_key);

/// Strict: refuses scalars that are not canonical and points of small order.
bool ed25519_verify(std::string_view public_key, std::string_view message,
                    std::string_view signature);

}  // namespace belvora::util
