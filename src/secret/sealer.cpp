/*
 * Turns a secret into hexadecimal text and back with libsodium's authenticated encryption. Sealing
 * creates the key file if it is absent, encrypts under a fresh nonce and encodes the blob;
 * unsealing reverses those steps and never creates a key. The inner functions return errors as
 * results, and the `Sealer` methods turn them into a log entry and an empty optional.
 */
#include "secret/sealer.h"

#include <sodium.h>

#include "logging/log.h"
#include "platform/files.h"
#include "platform/system.h"
#include "util/crypto.h"
#include "util/encoding.h"

namespace belvora::secret {
namespace {

namespace fs = std::filesystem;
using util::unsigned_buffer;
using util::unsigned_data;

constexpr std::string_view kLogTarget = "belvora::secret::imp";

// A blob is a random nonce, the cipher text and its tag, with the label as associated data.
constexpr std::size_t kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr std::size_t kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

Result<std::string> read_key(const fs::path& file) {
  std::string key = BV_TRY(platform::read_file(file), "reading {}", file.string());
  // libsodium takes a bare pointer to the key, so a shorter file would make it read past the end
  // of the string.
  if (key.size() != kKeyBytes) return fail("{} holds no key", file.string());
  return key;
}

Result<> create_key(const fs::path& file) {
  BV_TRY(platform::create_private_folder(file.parent_path()));
  return platform::write_unless_present(file, util::random_bytes(kKeyBytes));
}

Result<std::string> encrypt(const fs::path& key_file, std::string_view label,
                            std::string_view secret) {
  if (!platform::is_present(key_file))
    BV_TRY(create_key(key_file), "creating {}", key_file.string());
  // Read back from the file even just after creation, so that the key used here is the one
  // `decrypt` will find later.
  const std::string key = BV_TRY(read_key(key_file));
  std::string blob = util::random_bytes(kNonceBytes);
  // Room for all three parts: a secret of 10 bytes needs 24 + 10 + 16 = 50, which is 100
  // hexadecimal digits once sealed.
  blob.resize(kNonceBytes + secret.size() + kTagBytes);
  // The nonce is read from the front of the blob while cipher text and tag are written behind it.
  // The label is authenticated but not stored, so the reader has to supply the same one.
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      unsigned_buffer(blob) + kNonceBytes, nullptr, unsigned_data(secret), secret.size(),
      unsigned_data(label), label.size(), nullptr, unsigned_data(blob), unsigned_data(key));
  return blob;
}

Result<std::string> decrypt(const fs::path& key_file, std::string_view label,
                            std::string_view blob) {
  // Exactly 40 bytes is a sealed empty secret and passes. With fewer, `substr` could throw or the
  // subtraction below wrap round to a huge size.
  if (blob.size() < kNonceBytes + kTagBytes) return fail("it is too short");
  const std::string key = BV_TRY(read_key(key_file));
  const std::string_view cipher = blob.substr(kNonceBytes);
  std::string secret(cipher.size() - kTagBytes, '\0');
  util::prepare_sodium();
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(
          unsigned_buffer(secret), nullptr, nullptr, unsigned_data(cipher), cipher.size(),
          unsigned_data(label), label.size(), unsigned_data(blob), unsigned_data(key)) != 0) {
    return fail("it is damaged, or was sealed under another key or label");
  }
  return secret;
}

}  // namespace

Result<fs::path> user_key_file() {
  const platform::UserFolders folders = BV_TRY(platform::user_folders());
  return folders.config / "Belvora" / "seal.key";
}

Sealer::Sealer(fs::path key_file, Labels labels)
    : key_file_(std::move(key_file)), labels_(std::move(labels)) {}

std::optional<std::string> Sealer::seal(std::string_view secret) const {
  const auto blob = encrypt(key_file_, labels_.current, secret);
  if (blob) return util::to_hex(*blob);
  BV_LOG(kWarn, kLogTarget, "the system refused to encrypt the stored password",
         {"error", blob.error()});
  return std::nullopt;
}

std::optional<std::string> Sealer::unseal(std::string_view sealed) const {
  return unseal(sealed, labels_.current);
}

std::optional<std::string> Sealer::reseal_former(std::string_view sealed) const {
  // Text already sealed under a different current label fails the tag check here and gives none,
  // as does an empty secret.
  const auto secret = unseal(sealed, labels_.former);
  return secret ? seal(*secret) : std::nullopt;
}

std::optional<std::string> Sealer::unseal(std::string_view sealed, std::string_view label) const {
  const auto blob = util::from_hex(sealed);
  if (!blob) return std::nullopt;
  auto secret = decrypt(key_file_, label, *blob);
  if (!secret) {
    BV_LOG(kDebug, kLogTarget, "the stored password could not be decrypted here",
           {"error", secret.error()});
    return std::nullopt;
  }
  // An empty secret decrypts without error, so it gives none without a log entry.
  return secret->empty() ? std::nullopt : std::optional(*std::move(secret));
}

}  // namespace belvora::secret
