#include <cstdint>
#include <cstdlib>

#include "config/local/settings_file.h"

using namespace belvora::config;

// Any bytes give settings or an error, and what was read can be written and read again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto loaded = local::from_text({reinterpret_cast<const char*>(data), size});
  if (!loaded) return 0;
  const std::string written = local::to_text(loaded->own);
  const auto again = local::from_text(written);
  if (!again || local::to_text(again->own) != written) std::abort();
  return 0;
}
