#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace belvora::net {

struct Address {
  bool secure = false;
  std::string host;
  std::uint16_t port = 0;
  /// From the first slash on, with the query.
  std::string path;

  friend bool operator==(const Address&, const Address&) = default;
};

/// Accepts "http://" or "https://", a host, an optional port and an optional path.
std::optional<Address> parse_address(std::string_view url);

}  // namespace belvora::net
