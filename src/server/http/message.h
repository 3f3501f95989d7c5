#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/text.h"

namespace belvora::server::http {

inline constexpr std::size_t kBodyLimit = std::size_t{2} * 1024 * 1024;

using Headers = std::vector<std::pair<std::string, std::string>>;

/// The value of the first header called `name`, in any case.
inline std::optional<std::string_view> find_header(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (util::equal_ignoring_ascii_case(key, name)) return value;
  }
  return std::nullopt;
}

/// The same, but none when that value holds anything but visible ASCII, blanks and tabs.
inline std::optional<std::string_view> find_ascii_header(const Headers& headers,
                                                         std::string_view name) {
  const auto value = find_header(headers, name);
  const auto is_plain = [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); };
  return value && std::ranges::all_of(*value, is_plain) ? value : std::nullopt;
}

/// Why a request's body is not at hand.
struct BodyFault {
  /// Over `kBodyLimit`, as opposed to malformed or cut short.
  bool too_long = false;
  std::string reason;
};

/// As it was received: nothing is decoded.
struct Request {
  std::string method;
  std::string target;
  Headers headers;
  std::string body;
  std::optional<BodyFault> body_fault;

  [[nodiscard]] std::string_view path() const {
    return std::string_view(target).substr(0, target.find_first_of("?#"));
  }
  /// Empty when there is none.
  [[nodiscard]] std::string_view query() const {
    const auto rest = std::string_view(target).substr(path().size());
    return rest.starts_with('?') ? rest.substr(1, rest.find('#') - 1) : std::string_view();
  }
};

/// The bytes of an answer. Copies share them, so a cached answer is never copied.
class Body {
 public:
  Body() = default;
  explicit Body(std::string bytes)
      : owner_(std::make_shared<const std::string>(std::move(bytes))), bytes_(*owner_) {}

  /// `bytes` live as long as the program.
  static Body of_static(std::string_view bytes) {
    Body body;
    body.bytes_ = bytes;
    return body;
  }

  [[nodiscard]] std::string_view bytes() const { return bytes_; }

 private:
  std::shared_ptr<const std::string> owner_;
  std::string_view bytes_;
};

struct Response {
  unsigned status = 200;
  /// Without those that frame the message.
  Headers headers;
  Body body;
};

}  // namespace belvora::server::http
