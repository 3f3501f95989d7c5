/*
 * Adjusts fmt's shortest form of a double so that it still shows a float.
 */
#include "util/numbers.h"

#include <cmath>

#include <fmt/core.h>

namespace belvora::util {

std::string float_text(double value) {
  std::string text = fmt::format("{}", value);
  if (!std::isfinite(value)) return text;
  const auto e = text.find('e');
  if (e == std::string::npos) return text.contains('.') ? text : text + ".0";
  // Reading the exponent as a number drops its plus sign and leading zeros: 1e+21 becomes 1e21,
  // and 1e-07 becomes 1e-7.
  return fmt::format("{}e{}", text.substr(0, e), *parse_number<int>(text.substr(e + 1)));
}

}  // namespace belvora::util
