#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "json/codec.h"
#include "platform/code_signature.h"
#include "update/release.h"
#include "util/crypto.h"
#include "util/encoding.h"

using namespace belvora;

namespace {

// The seeds were signed with a key made for them and thrown away: nothing else passes its check.
const update::Publisher kPublisher{
    .key_id = "k01",
    .public_key =
        *util::from_hex("331fa9a4202649de880e81cafeb5566e73c31cd5cfc0b9f57c8e2e6f4f97d624"),
    .context = "belvora test release v1\n",
    .signer = "Test Maker"};
constexpr std::string_view kSignedManifest =
    R"({"v":1,"kind":"release","kid":"k01","version":"2.0.1","bytes":218,)"
    R"("sha256":"5c5148c7e7f92ffdd6bddda210af05046d6a2ca0c1e5fc91a04027f9f484415f",)"
    R"("path":"/releases/belvora-2.0.1","notes":["Neu: alles"],"published":"2026-12-28"})";
constexpr std::string_view kSignedProgramHash =
    "5c5148c7e7f92ffdd6bddda210af05046d6a2ca0c1e5fc91a04027f9f484415f";

void check(bool holds) {
  if (!holds) std::abort();
}

void check_versions(std::string_view a, std::string_view b) {
  check(!update::is_newer(a, a));
  check(!(update::is_newer(a, b) && update::is_newer(b, a)));
}

}  // namespace

// The first byte chooses what the rest is: a signed manifest envelope, a downloaded program file
// with its signature trailer, or a manifest's JSON. Nothing crashes; only the one manifest and the
// one program file that the key signed pass its check, so no change to either is taken for
// genuine; a manifest that reads writes out and reads back the same; and versions compare as an
// order does.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      if (const auto payload = update::verify_envelope(rest, kPublisher)) {
        check(*payload == kSignedManifest);
      }
      break;
    case 1:
      if (const auto signer = platform::verified_signer(rest, kPublisher.public_key)) {
        check(util::sha256_hex(rest) == kSignedProgramHash && *signer == kPublisher.signer);
      }
      break;
    default:
      if (const auto manifest = json::from_text<update::Manifest>(rest)) {
        const auto again = json::from_text<update::Manifest>(json::to_text(*manifest));
        check(again && json::to_text(*again) == json::to_text(*manifest));
        check_versions(manifest->version, "1.40.2");
        for (const auto& note : manifest->notes) check_versions(manifest->version, note);
      }
      break;
  }
  return 0;
}
