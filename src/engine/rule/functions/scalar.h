#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/rule/exec/runner.h"
#include "engine/rule/functions/registry.h"
#include "engine/rule/sql_value.h"
#include "util/text.h"

/// A function is declared once, as a lambda. Its parameters give the number of arguments and how
/// each is read, and the lambda is not called when one is missing.
namespace belvora::engine::rule::functions {

/// `read` gives none for an argument that is missing as a `T`.
template <typename T>
struct Argument;

template <>
struct Argument<double> {
  static std::optional<double> read(const sqlite::Cell& cell) {
    const auto number = sqlite::Codec<double>::read(cell);
    return number && std::isfinite(*number) ? number : std::nullopt;
  }
};

/// Any number, rounded.
template <>
struct Argument<std::int64_t> {
  static std::optional<std::int64_t> read(const sqlite::Cell& cell) {
    return Argument<double>::read(cell).transform(util::round_to<std::int64_t>);
  }
};

/// Given in euros.
template <>
struct Argument<Cents> {
  static std::optional<Cents> read(const sqlite::Cell& cell) {
    return Argument<double>::read(cell).transform(Cents::from_euros);
  }
};

template <>
struct Argument<std::string_view> {
  static std::optional<std::string_view> read(const sqlite::Cell& cell) {
    const auto text = sqlite::Codec<std::string_view>::read(cell);
    return text && util::is_utf8(*text) ? text : std::nullopt;
  }
};

template <>
struct Argument<Date> : sqlite::Codec<Date> {};

template <>
struct Argument<RoomClass> {
  static std::optional<RoomClass> read(const sqlite::Cell& cell) {
    return sqlite::read_parsed<RoomClass>(cell, exec::parse_room);
  }
};

/// May be missing.
template <typename T>
struct Argument<std::optional<T>> {
  static std::optional<std::optional<T>> read(const sqlite::Cell& cell) {
    return std::make_optional(Argument<T>::read(cell));
  }
};

void answer(const sqlite::Call& call, const auto& value) {
  std::string storage;
  call.answer(sql_value(value, storage));
}

template <typename... Parameters>
void call_with_arguments(const sqlite::Call& call, auto body) {
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    const std::tuple arguments{Argument<Parameters>::read(call.argument(I))...};
    if ((std::get<I>(arguments).has_value() && ...)) answer(call, body(*std::get<I>(arguments)...));
  }(std::index_sequence_for<Parameters...>());
}

template <typename Value, typename... Parameters>
Function declare(std::string_view name, Value (*body)(Parameters...)) {
  return {.name = name,
          .arguments = sizeof...(Parameters),
          .scalar = [body](const Lookups&, const sqlite::Call& call) {
            call_with_arguments<Parameters...>(call, body);
          }};
}

/// For a function that looks something up in its situation.
template <typename Value, typename... Parameters>
Function declare(std::string_view name, Value (*body)(const Lookups&, Parameters...)) {
  return {.name = name,
          .arguments = sizeof...(Parameters),
          .scalar = [body](const Lookups& lookups, const sqlite::Call& call) {
            call_with_arguments<Parameters...>(
                call, [&](const auto&... arguments) { return body(lookups, arguments...); });
          }};
}

/// As the only parameter: any number of arguments.
using Numbers = std::span<const std::optional<double>>;

template <typename Value>
Function declare(std::string_view name, Value (*body)(Numbers)) {
  return {.name = name,
          .arguments = sqlite::kAnyArguments,
          .scalar = [body](const Lookups&, const sqlite::Call& call) {
            std::vector<std::optional<double>> numbers;
            for (std::size_t i = 0; i < call.size(); ++i) {
              numbers.push_back(Argument<double>::read(call.argument(i)));
            }
            answer(call, body(numbers));
          }};
}

/// `body` is a function, or a lambda without captures.
Function scalar(std::string_view name, auto body) {
  return declare(name, +body);
}

std::vector<Function> money_functions();
std::vector<Function> date_functions();
std::vector<Function> market_functions();
std::vector<Function> math_functions();

}  // namespace belvora::engine::rule::functions
