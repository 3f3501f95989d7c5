#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <source_location>
#include <stdexcept>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "util/cents.h"
#include "util/date.h"
#include "util/result.h"

namespace belvora {

void PrintTo(Cents amount, std::ostream* out);
void PrintTo(Date date, std::ostream* out);
void PrintTo(const Error& error, std::ostream* out);

namespace test {

/// The value of `result`. An error ends the test, in a helper or a coroutine too.
template <typename T>
T must(Result<T> result, std::source_location where = std::source_location::current()) {
  if (!result) {
    throw std::runtime_error(
        fmt::format("{}:{}: {}", where.file_name(), where.line(), result.error().chain()));
  }
  return detail::unwrap(std::move(result));
}

/// The whole chain of the error in `result`, or "(no error)".
template <typename T>
std::string error_of(const Result<T>& result) {
  return result ? "(no error)" : result.error().chain();
}

/// Asks `holds` again and again; false when it is still false after `limit`.
[[nodiscard]] bool eventually(const std::function<bool()>& holds,
                              std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace test

/// "2026-03-14"_date
Date operator""_date(const char* text, std::size_t length);

}  // namespace belvora
