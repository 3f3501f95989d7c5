#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace belvora::util {

/// `value` held within the range of `To`.
template <std::integral To, std::integral From>
constexpr To saturate(From value) {
  if (std::in_range<To>(value)) return static_cast<To>(value);
  return std::cmp_less(value, 0) ? std::numeric_limits<To>::min() : std::numeric_limits<To>::max();
}

/// `value` cut toward zero and held within the range of `To`; NaN gives 0.
template <std::integral To>
constexpr To saturate(double value) {
  using Limits = std::numeric_limits<To>;
  if (__builtin_isnan(value)) return 0;
  if (value <= static_cast<double>(Limits::min())) return Limits::min();
  if (value >= static_cast<double>(Limits::max())) return Limits::max();
  return static_cast<To>(value);
}

/// `value` rounded half away from zero, then as `saturate`.
template <std::integral To = std::int64_t>
To round_to(double value) {
  return saturate<To>(__builtin_round(value));
}

constexpr std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  using Limits = std::numeric_limits<std::int64_t>;
  std::int64_t sum = 0;
  return !__builtin_add_overflow(a, b, &sum) ? sum : b < 0 ? Limits::min() : Limits::max();
}

constexpr std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
  using Limits = std::numeric_limits<std::int64_t>;
  std::int64_t rest = 0;
  return !__builtin_sub_overflow(a, b, &rest) ? rest : b > 0 ? Limits::min() : Limits::max();
}

constexpr std::int64_t saturating_mul(std::int64_t a, std::int64_t b) {
  using Limits = std::numeric_limits<std::int64_t>;
  std::int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) != (b < 0) ? Limits::min() : Limits::max();
}

/// A hundredth of `value`, rounded half away from zero; exact where a double is not.
constexpr __int128 hundredth_of(__int128 value) {
  return (value + (value < 0 ? -50 : 50)) / 100;
}

/// The whole of `text` as a decimal number that fits `T` (an integer type or double), with an
/// optional sign and no blanks.
template <typename T>
std::optional<T> parse_number(std::string_view text) {
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// The shortest text that reads back as `value` and still shows a float: "440.0", "0.35", "1e21".
std::string float_text(double value);

}  // namespace belvora::util
