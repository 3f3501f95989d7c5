#pragma once

#include <optional>
#include <string_view>

/// A country is its lower-case two-letter code.
namespace belvora::market {

constexpr std::string_view currency_for_country(std::string_view country) {
  return country == "ch" || country == "li" ? "CHF" : "EUR";
}

/// In German; none for a country whose towns the program does not serve.
constexpr std::optional<std::string_view> country_name(std::string_view country) {
  if (country == "at") return "Österreich";
  if (country == "de") return "Deutschland";
  if (country == "ch") return "Schweiz";
  if (country == "li") return "Liechtenstein";
  return std::nullopt;
}

}  // namespace belvora::market
