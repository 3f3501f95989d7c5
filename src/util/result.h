#pragma once

#include <expected>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/core.h>

namespace belvora {

/// An expected failure: its cause, wrapped in one phrase for each step that it passed on its way
/// up.
class Error {
 public:
  /// `code` is the number that the failing library or system gave, for callers that must tell
  /// failures apart; 0 when there is none.
  explicit Error(std::string cause, int code = 0);

  /// This error as the cause of `phrase` ("reading the area list").
  [[nodiscard]] Error context(std::string phrase) const;

  /// The outermost phrase: what a user is shown.
  [[nodiscard]] const std::string& message() const { return phrases_.back(); }
  /// The innermost phrase.
  [[nodiscard]] const std::string& cause() const { return phrases_.front(); }
  /// Every phrase from the outermost to the cause, joined by ": ": what the log gets.
  [[nodiscard]] std::string chain() const;
  [[nodiscard]] int code() const { return code_; }

 private:
  std::vector<std::string> phrases_;
  int code_;
};

template <typename T = void, typename E = Error>
using Result = std::expected<T, E>;

/// A failed `Result` of any type: `return fail("no table named {}", name);`
template <typename... Args>
[[nodiscard]] std::unexpected<Error> fail(fmt::format_string<Args...> text, Args&&... args) {
  return std::unexpected(Error(fmt::format(text, std::forward<Args>(args)...)));
}

[[nodiscard]] inline std::unexpected<Error> fail(Error error) {
  return std::unexpected(std::move(error));
}

namespace detail {

template <typename E>
std::unexpected<E> pass_on(E error) {
  return std::unexpected(std::move(error));
}

template <typename... Args>
std::unexpected<Error> pass_on(const Error& error, fmt::format_string<Args...> phrase,
                               Args&&... args) {
  return std::unexpected(error.context(fmt::format(phrase, std::forward<Args>(args)...)));
}

template <typename T, typename E>
T unwrap(std::expected<T, E>&& result) {
  if constexpr (!std::is_void_v<T>) return *std::move(result);
}

}  // namespace detail
}  // namespace belvora

/// The value of a `Result`, or else a return of its error from the enclosing function. Further
/// arguments format a context phrase, and are evaluated only on failure:
///
///     auto text = BV_TRY(read_file(path), "reading the rule of {}", house);
#define BV_TRY(result, ...) BV_DETAIL_TRY(return, result __VA_OPT__(, ) __VA_ARGS__)

/// `BV_TRY` for coroutines: `auto tab = BV_CO_TRY(co_await browser.open_tab());`
#define BV_CO_TRY(result, ...) BV_DETAIL_TRY(co_return, result __VA_OPT__(, ) __VA_ARGS__)

// clang-format off
#define BV_DETAIL_TRY(leave, result, ...)                                                       \
  ({                                                                                            \
    _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wshadow\"")           \
    auto bv_tried = (result);                                                                   \
    _Pragma("clang diagnostic pop")                                                             \
    if (!bv_tried)                                                                              \
      leave ::belvora::detail::pass_on(std::move(bv_tried).error() __VA_OPT__(,) __VA_ARGS__);  \
    ::belvora::detail::unwrap(std::move(bv_tried));                                             \
  })
// clang-format on
