#include <cstdint>
#include <cstdlib>

#include "config/settle.h"
#include "json/value.h"

using namespace belvora;

// Any bytes give settings or an error, and settled settings read back as they were written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto value = json::parse({reinterpret_cast<const char*>(data), size});
  if (!value) return 0;
  auto read = config::Config::from_value(*value);
  if (!read) return 0;
  config::settle_config(*read);
  const auto again = config::Config::from_value(read->to_value());
  if (!again || again->to_json_text() != read->to_json_text()) std::abort();
  return 0;
}
