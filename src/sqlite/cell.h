#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "util/cents.h"
#include "util/clock.h"
#include "util/date.h"
#include "util/numbers.h"
#include "util/words.h"

namespace belvora::sqlite {

struct Blob {
  std::string_view bytes;
};

/// One value as SQLite holds it. A text or blob points into memory that somebody else owns.
using Cell = std::variant<std::nullptr_t, std::int64_t, double, std::string_view, Blob>;

/// How a `T` is stored. `write` gives something that converts to a `Cell`, or a `std::string`;
/// `read` gives none for a cell of another type or outside the range of `T`. Nothing is coerced,
/// but for a whole number read as a float. Specialise it for a type with a form of its own.
template <typename T>
struct Codec;

/// Fits into one column.
template <typename T>
concept Storable = requires { sizeof(Codec<T>); };

template <>
struct Codec<Cell> {
  static Cell write(const Cell& cell) { return cell; }
  static std::optional<Cell> read(const Cell& cell) { return cell; }
};

template <>
struct Codec<std::nullopt_t> {
  static Cell write(std::nullopt_t) { return nullptr; }
};

/// A truth value is 0 or 1, and any number but 0 reads as true.
template <std::integral T>
struct Codec<T> {
  static Cell write(T value) { return util::saturate<std::int64_t>(+value); }
  static std::optional<T> read(const Cell& cell) {
    const auto* number = std::get_if<std::int64_t>(&cell);
    if (!number) return std::nullopt;
    if constexpr (!std::same_as<T, bool>) {
      if (!std::in_range<T>(*number)) return std::nullopt;
    }
    return static_cast<T>(*number);
  }
};

/// SQLite stores NaN as NULL.
template <>
struct Codec<double> {
  static Cell write(double value) { return value; }
  static std::optional<double> read(const Cell& cell) {
    if (const auto* real = std::get_if<double>(&cell)) return *real;
    if (const auto* whole = std::get_if<std::int64_t>(&cell)) return static_cast<double>(*whole);
    return std::nullopt;
  }
};

/// A view that was read lives as long as its row.
template <typename T>
  requires std::convertible_to<const T&, std::string_view>
struct Codec<T> {
  static Cell write(const T& text) { return std::string_view(text); }
  static auto read(const Cell& cell) {
    const auto* text = std::get_if<std::string_view>(&cell);
    return text ? std::optional<T>(*text) : std::nullopt;
  }
};

template <>
struct Codec<Cents> {
  static Cell write(Cents amount) { return amount.value; }
  static std::optional<Cents> read(const Cell& cell) {
    const auto* number = std::get_if<std::int64_t>(&cell);
    return number ? std::optional(Cents(*number)) : std::nullopt;
  }
};

/// What `parse` makes of a text cell; none for any other cell.
template <typename T>
std::optional<T> read_parsed(const Cell& cell, auto parse) {
  const auto* text = std::get_if<std::string_view>(&cell);
  if (!text) return std::nullopt;
  return parse(*text);
}

template <>
struct Codec<Date> {
  static std::string write(Date date) { return date.text(); }
  static std::optional<Date> read(const Cell& cell) {
    return read_parsed<Date>(cell, util::parse_date);
  }
};

template <>
struct Codec<UtcTime> {
  static std::string write(UtcTime time) { return util::rfc3339(time); }
  static std::optional<UtcTime> read(const Cell& cell) {
    return read_parsed<UtcTime>(cell, util::parse_rfc3339);
  }
};

/// Read by its exact word, unless `E from_stored_word(E, std::string_view)` stands beside the
/// enumeration and says what every text means.
template <util::Worded E>
struct Codec<E> {
  static Cell write(E value) { return util::word_of(value); }
  static std::optional<E> read(const Cell& cell) {
    return read_parsed<E>(cell, [](std::string_view word) {
      if constexpr (requires { from_stored_word(E{}, word); }) {
        return from_stored_word(E{}, word);
      } else {
        return util::from_word<E>(word);
      }
    });
  }
};

/// None is NULL.
template <Storable T>
struct Codec<std::optional<T>> {
  static std::optional<std::optional<T>> read(const Cell& cell) {
    if (std::holds_alternative<std::nullptr_t>(cell)) return std::make_optional(std::optional<T>());
    auto value = Codec<T>::read(cell);
    if (!value) return std::nullopt;
    return std::make_optional(std::move(value));
  }
};

}  // namespace belvora::sqlite
