/*
 * Formats cents as euro text.
 */
#include "util/cents.h"

#include <fmt/core.h>

namespace belvora::util {

std::string euro_text(Cents amount) {
  // Negated as unsigned, because the smallest int64 has no positive counterpart. -1205 gives size
  // 1205, printed as 12.05.
  const auto bits = static_cast<std::uint64_t>(amount.value);
  const std::uint64_t size = amount.value < 0 ? 0 - bits : bits;
  return fmt::format("{}€\u2009{}.{:02}", amount.value < 0 ? "-" : "", size / 100, size % 100);
}

}  // namespace belvora::util
