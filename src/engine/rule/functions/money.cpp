#include <algorithm>

#include "engine/rule/functions/scalar.h"

namespace belvora::engine::rule::functions {
namespace {

using Number = std::optional<double>;

/// The highest whole number that lies visibly below `x`.
double undercut(double x) {
  const double whole = std::floor(x);
  return x - whole < 1e-9 ? whole - 1 : whole;
}

/// The lower bound wins when the two cross.
double clamp(double x, Number low, Number high) {
  return std::max(std::min(x, high.value_or(x)), low.value_or(-HUGE_VAL));
}

/// The highest whole number up to `x` whose last digit is `digit`.
Number ends_in(double x, double digit) {
  if (digit <= -1 || digit >= 10) return std::nullopt;
  const auto whole = util::saturate<std::int64_t>(std::floor(x));
  const std::int64_t above = (whole % 10 + 20 - static_cast<std::int64_t>(digit)) % 10;
  return static_cast<double>(util::saturating_sub(whole, above));
}

Number step_toward(Number from, Number to, Number step) {
  if (!from || !to || !step) return to;
  return std::clamp(*to, *from - std::abs(*step), *from + std::abs(*step));
}

Number max_of(Numbers values) {
  return values.empty() ? std::nullopt : std::ranges::max(values);
}

Number min_of(Numbers values) {
  Number least;
  for (const Number value : values) {
    if (value && (!least || value < least)) least = value;
  }
  return least;
}

/// Answers only where `exec::rewrite_first_price` does not see the call, as in a quoted name.
Number first_price(Numbers values) {
  const auto usable = std::ranges::find_if(values, [](Number value) { return value > 0; });
  return usable == values.end() ? std::nullopt : *usable;
}

}  // namespace

std::vector<Function> money_functions() {
  return {
      scalar("euro", [](double x) { return std::round(x); }),
      scalar("undercut", undercut),
      scalar("pct", [](double x, double percent) { return (percent / 100 + 1) * x; }),
      scalar("clamp", clamp),
      scalar("round_to",
             [](double x, double step) { return step > 0 ? std::round(x / step) * step : x; }),
      scalar("ends_in", ends_in),
      scalar("charm", [](double x) { return ends_in(x, 9); }),
      scalar("step_toward", step_toward),
      scalar("max_of", max_of),
      scalar("min_of", min_of),
      scalar("first_price", first_price),
  };
}

}  // namespace belvora::engine::rule::functions
