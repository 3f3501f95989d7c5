/*
 * Checks Ed25519 keys and detached signatures with libsodium. Verification tests the key again
 * itself, so a caller need not do so first.
 */
#include "util/ed25519.h"

#include <sodium.h>

#include "util/crypto.h"
#include "util/encoding.h"

namespace belvora::util {

bool is_ed25519_key(std::string_view public_key) {
  prepare_sodium();
  // libsodium gets a bare pointer and reads a fixed number of bytes, so the size test must stand
  // to the left of `&&`.
  return public_key.size() == crypto_sign_PUBLICKEYBYTES &&
         crypto_core_ed25519_is_valid_point(unsigned_data(public_key)) == 1;
}

bool ed25519_verify(std::string_view public_key, std::string_view message,
                    std::string_view signature) {
  return is_ed25519_key(public_key) && signature.size() == kEd25519SignatureSize &&
         crypto_sign_verify_detached(unsigned_data(signature), unsigned_data(message),
                                     message.size(), unsigned_data(public_key)) == 0;
}

}  // namespace belvora::util
