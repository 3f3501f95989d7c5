/*
 * Wraps libsodium for hashing, random numbers and comparing secrets. Each function here runs
 * prepare_sodium before it uses the library, so its callers need no start-up order.
 */
#include "util/crypto.h"

#include <stdexcept>

#include <sodium.h>

#include "util/encoding.h"

namespace belvora::util {

void prepare_sodium() {
  // The static is set once even if threads arrive together. sodium_init gives 1 when it had
  // already run, so only a negative number is a failure.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw std::runtime_error("libsodium could not be initialised");
}

std::string sha256_hex(std::string_view bytes) {
  prepare_sodium();
  std::string digest(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256(unsigned_buffer(digest), unsigned_data(bytes), bytes.size());
  return to_hex(digest);
}

std::string random_bytes(std::size_t count) {
  prepare_sodium();
  std::string bytes(count, '\0');
  randombytes_buf(bytes.data(), bytes.size());
  return bytes;
}

std::uint32_t random_below(std::uint32_t bound) {
  prepare_sodium();
  return randombytes_uniform(bound);
}

bool same_secret(std::string_view a, std::string_view b) {
  prepare_sodium();
  // sodium_memcmp reads one length from both buffers, so unequal sizes must be ruled out first.
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace belvora::util
