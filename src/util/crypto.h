#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace belvora::util {

/// The SHA-256 of `bytes` as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

/// From the system's secure generator, on any thread.
std::string random_bytes(std::size_t count);
/// Uniform from 0 to `bound` - 1, from the same generator.
std::uint32_t random_below(std::uint32_t bound);

/// Equality that takes the same time wherever texts of one length differ.
bool same_secret(std::string_view a, std::string_view b);

/// Code that calls libsodium itself calls this first; any number of times, on any thread.
void prepare_sodium();

}  // namespace belvora::util
