#include "platform/code_signature.h"

#include "util/crypto.h"
#include "util/ed25519.h"
#include "util/text.h"

namespace belvora::platform {
namespace {

// The loader ignores what follows a program, so scripts/release appends a trailer there: the
// signer's name padded with NULs, the signature, and this mark.
constexpr std::string_view kMark = "BVSIGN01";
constexpr std::size_t kNameSize = 128;
constexpr std::size_t kTrailerSize = kNameSize + util::kEd25519SignatureSize + kMark.size();

}  // namespace

Result<std::string> verified_signer(std::string_view bytes, std::string_view public_key) {
  if (bytes.size() < kTrailerSize || !bytes.ends_with(kMark)) return fail("no signer certificate");
  const std::size_t trailer = bytes.size() - kTrailerSize;
  const auto program_and_name = bytes.substr(0, trailer + kNameSize);
  const auto signature = bytes.substr(trailer + kNameSize, util::kEd25519SignatureSize);
  const auto message = std::string(kMark) + util::sha256_hex(program_and_name);
  if (!util::ed25519_verify(public_key, message, signature)) {
    return fail("the signature does not match");
  }
  const auto name = bytes.substr(trailer, kNameSize);
  return util::lossy_utf8(name.substr(0, name.find('\0')));
}

}  // namespace belvora::platform
