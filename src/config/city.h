#pragma once

#include <string>
#include <string_view>

#include "json/fields.h"

namespace belvora::config {

/// The town, as a destination of the booking platform. A default one is Vienna.
struct City {
  static constexpr std::string_view kDefaultDestId = "-1995499";

  std::string dest_id{kDefaultDestId};
  std::string name = "Wien";
  /// The platform's own name for it; what precedes the first comma is the search text.
  std::string label = "Vienna, Vienna (state), Austria";
  /// "at", "de", "ch" or "li" once settled.
  std::string country = "at";

  [[nodiscard]] std::string whole_town_label() const { return "ganz " + name; }

  bool operator==(const City&) const = default;
  static constexpr auto fields() {
    return json::record("City", json::required("dest_id", &City::dest_id),
                        json::required("name", &City::name), json::required("label", &City::label),
                        json::required("country", &City::country))
        .deny_unknown();
  }
};

}  // namespace belvora::config
