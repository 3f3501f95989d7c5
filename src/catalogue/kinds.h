#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace belvora::catalogue {

/// A kind of house: the booking platform's accommodation type, its German name, and the word by
/// which rules name it.
struct Kind {
  std::int64_t code;
  std::string_view name;
  std::string_view key;
};

inline constexpr std::array<Kind, 7> kKinds{{
    {201, "Apartment", "apartment"},
    {203, "Hostel", "hostel"},
    {204, "Hotel", "hotel"},
    {205, "Motel", "motel"},
    {208, "Pension", "pension"},
    {216, "B&B", "bnb"},
    {219, "Gasthof", "gasthof"},
}};

constexpr Kind kind_of(std::optional<std::int64_t> code) {
  if (!code) return {0, "Unbekannt", "unbekannt"};
  for (const Kind& kind : kKinds) {
    if (kind.code == *code) return kind;
  }
  return {*code, "Sonstige", "sonstige"};
}

constexpr std::string_view accommodation_type_name(std::optional<std::int64_t> code) {
  return kind_of(code).name;
}

/// None for a word that stands for no single code.
constexpr std::optional<std::int64_t> kind_code(std::string_view key) {
  for (const Kind& kind : kKinds) {
    if (kind.key == key) return kind.code;
  }
  return std::nullopt;
}

}  // namespace belvora::catalogue
