#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sqlite/cell.h"

/// How the program's values look to a rule, in its tables and as the answers of its functions.
/// Money is euros there, and what is unknown or no finite number is NULL.
namespace belvora::engine::rule {

enum class ColumnType : std::uint8_t { kText, kInteger, kReal };

constexpr auto enum_words(ColumnType) {
  return util::words("TEXT", "INTEGER", "REAL");
}

template <typename T>
inline constexpr ColumnType kColumnTypeOf =
    std::integral<T>                                    ? ColumnType::kInteger
    : std::same_as<T, double> || std::same_as<T, Cents> ? ColumnType::kReal
                                                        : ColumnType::kText;
template <typename T>
inline constexpr ColumnType kColumnTypeOf<std::optional<T>> = kColumnTypeOf<T>;

/// A `std::string_view` is borrowed. Any other text is kept in `storage`.
template <typename T>
sqlite::Cell sql_value(const T& value, std::string& storage) {
  if constexpr (requires { value.has_value(); }) {
    return value ? sql_value(*value, storage) : nullptr;
  } else if constexpr (std::same_as<T, Cents>) {
    return value.euros();
  } else if constexpr (std::same_as<T, double>) {
    return std::isfinite(value) ? sqlite::Cell(value) : nullptr;
  } else if constexpr (std::same_as<T, std::string>) {
    return std::string_view(storage = value);
  } else if constexpr (std::same_as<decltype(sqlite::Codec<T>::write(value)), std::string>) {
    return std::string_view(storage = sqlite::Codec<T>::write(value));
  } else {
    return sqlite::Codec<T>::write(value);
  }
}

}  // namespace belvora::engine::rule
