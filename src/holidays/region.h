#pragma once

#include <string>
#include <string_view>

#include "json/fields.h"

namespace belvora::config {
struct Config;
}

namespace belvora::holidays {

/// The state or canton whose holidays apply, or the whole country when none is known.
struct Resolved {
  /// ISO 3166-2 ("AT-9"), or the country's code in capitals.
  std::string code;
  std::string name;
  /// For the user: where this choice came from.
  std::string how;
  bool national_only = false;

  static constexpr auto fields() {
    using R = Resolved;
    return json::record("Resolved", json::field("code", &R::code), json::field("name", &R::name),
                        json::field("how", &R::how),
                        json::field("national_only", &R::national_only));
  }
};

/// `region` is a code in any letter case; one of another country does not count.
Resolved resolve_region(std::string_view country, std::string_view region);
Resolved resolve_configured_region(const config::Config& config);

}  // namespace belvora::holidays
