#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cloud/reads.h"
#include "cloud/settings.h"
#include "json/codec.h"
#include "util/gzip.h"

using namespace belvora;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

/// A kept read that decodes is packed again to the same read.
void decode(std::string_view packed) {
  const auto read = cloud::decode_read(packed);
  if (!read) return;
  const auto again = cloud::decode_read(cloud::encode_read(*read));
  check(again && json::to_text(*again) == json::to_text(*read));
}

}  // namespace

// What the maker's platform sends is read or refused without a crash and within the limits: the
// first byte chooses whether the rest is a packed read as downloaded, the JSON inside one, or a
// JSON answer about the settings or the list of reads. Unpacking never gives more than its cap, and
// a read that decodes survives being packed and decoded again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      constexpr std::size_t kCap = 4096;
      if (const auto text = util::gunzip(rest, kCap)) check(text->size() <= kCap);
      decode(rest);
      break;
    }
    case 1: decode(util::gzip(rest)); break;
    default:
      static_cast<void>(json::from_text<cloud::SettingsAnswer>(rest));
      static_cast<void>(json::from_text<cloud::Saved>(rest));
      static_cast<void>(json::from_text<cloud::Answer>(rest));
      break;
  }
  return 0;
}
