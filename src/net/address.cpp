/*
 * Splits an HTTP or HTTPS URL into the parts a connection needs, and refuses whatever it cannot
 * split unambiguously. After the scheme, `h:81/a?b` gives host `h`, port 81 and path `/a?b`.
 */
#include "net/address.h"

#include <algorithm>

#include "util/numbers.h"

namespace belvora::net {

std::optional<Address> parse_address(std::string_view url) {
  const bool secure = url.starts_with("https://");
  if (!secure && !url.starts_with("http://")) return std::nullopt;
  url.remove_prefix(url.find("//") + 2);

  // Without a slash, the authority runs to the end and the path becomes `/`.
  const std::size_t slash = std::min(url.find('/'), url.size());
  const std::string_view authority = url.substr(0, slash);
  const std::size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  // A port that is written out but cannot be parsed refuses the whole URL; the default applies
  // only without a colon.
  const auto port = colon == authority.npos
                        ? std::optional<std::uint16_t>(secure ? 443 : 80)
                        : util::parse_number<std::uint16_t>(authority.substr(colon + 1));
  // With one of these in it, libcurl would connect to another host than the one read here.
  if (!port || host.empty() || host.find_first_of("@?#\\") != host.npos) return std::nullopt;

  return Address{.secure = secure,
                 .host = std::string(host),
                 .port = *port,
                 .path = std::string(slash < url.size() ? url.substr(slash) : "/")};
}

}  // namespace belvora::net
