#pragma once

#include <compare>
#include <cstdint>
#include <string>

#include "util/numbers.h"

namespace belvora {

/// An amount of money. Its arithmetic saturates, so no outside value can overflow it.
struct Cents {
  std::int64_t value = 0;

  constexpr Cents() = default;
  constexpr explicit Cents(std::int64_t cents) : value(cents) {}

  /// Rounded half away from zero.
  static Cents from_euros(double euros) { return Cents(util::round_to(euros * 100.0)); }
  [[nodiscard]] constexpr double euros() const { return as_double() / 100.0; }
  /// Still in cents.
  [[nodiscard]] constexpr double as_double() const { return static_cast<double>(value); }
  /// This amount times `factor`, rounded half away from zero.
  [[nodiscard]] Cents scaled(double factor) const {
    return Cents(util::round_to(as_double() * factor));
  }

  friend constexpr auto operator<=>(Cents, Cents) = default;
  friend constexpr Cents operator+(Cents a, Cents b) {
    return Cents(util::saturating_add(a.value, b.value));
  }
  friend constexpr Cents operator-(Cents a, Cents b) {
    return Cents(util::saturating_sub(a.value, b.value));
  }
  friend constexpr Cents operator-(Cents a) { return Cents() - a; }
  template <std::integral Count>
  friend constexpr Cents operator*(Cents a, Count times) {
    return Cents(util::saturating_mul(a.value, util::saturate<std::int64_t>(times)));
  }
  friend constexpr Cents abs(Cents a) { return a.value < 0 ? -a : a; }
  constexpr Cents& operator+=(Cents other) { return *this = *this + other; }
  constexpr Cents& operator-=(Cents other) { return *this = *this - other; }
};

constexpr Cents operator""_ct(unsigned long long cents) {
  return Cents(static_cast<std::int64_t>(cents));
}
constexpr Cents operator""_eur(unsigned long long euros) {
  return Cents(static_cast<std::int64_t>(euros) * 100);
}

namespace util {

/// "€ 1234.56", with a thin space and "-" in front when negative.
std::string euro_text(Cents amount);

}  // namespace util
}  // namespace belvora
