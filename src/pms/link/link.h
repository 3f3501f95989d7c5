#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/fields.h"
#include "json/pair.h"
#include "util/clock.h"

namespace belvora::pms::link {

/// The categories that carry the price of one room class or unit.
struct RoomLink {
  /// The word of a room class, or a unit's id.
  std::string room;
  std::string label;
  /// At most one for a unit.
  std::vector<std::string> categories;
  std::string category_name;
  /// The program chose the categories, not the user.
  bool automatic = false;
  std::int64_t rooms_here = 0;
  std::uint32_t rooms_there = 0;
  /// For the user: why there is no category, and what to do.
  std::optional<std::string> problem;

  static constexpr auto fields() {
    using Self = RoomLink;
    return json::record(
        "RoomLink", json::required("room", &Self::room), json::required("label", &Self::label),
        json::required("categories", &Self::categories),
        json::required("category_name", &Self::category_name),
        json::required("auto", &Self::automatic), json::required("rooms_here", &Self::rooms_here),
        json::required("rooms_there", &Self::rooms_there), json::field("problem", &Self::problem));
  }
};

/// An object's id and its display name.
using Choice = std::pair<std::string, std::string>;

/// How one hotel reaches the hotel system.
struct Link {
  /// The hotel's key.
  std::string hotel;
  /// Prices may be written for it.
  bool ok = false;
  std::string message;
  /// The user name.
  std::optional<std::string> account;
  /// The hotel whose login opens the account, when that is another.
  std::optional<std::string> via;
  /// None for the whole account.
  std::optional<std::string> object;
  std::optional<std::string> object_name;
  std::vector<std::string> categories;
  /// Offered when the hotel's object is missing or could not be decided.
  std::vector<Choice> choices;
  std::vector<RoomLink> rooms;
  /// The hotel's categories that no room class or unit uses, as the user reads them.
  std::vector<std::string> unpriced;
  UtcTime checked_at;

  static constexpr auto fields() {
    using Self = Link;
    return json::record(
        "Link", json::required("hotel", &Self::hotel), json::required("ok", &Self::ok),
        json::required("message", &Self::message), json::field("account", &Self::account),
        json::field("via", &Self::via), json::field("object", &Self::object),
        json::field("object_name", &Self::object_name),
        json::required("categories", &Self::categories), json::required("choices", &Self::choices),
        json::field("rooms", &Self::rooms), json::field("unpriced", &Self::unpriced),
        json::required("checked_at", &Self::checked_at));
  }
};

/// The first link of the hotel with that key; null when there is none.
inline const Link* find_link(const std::vector<Link>& links, std::string_view hotel) {
  for (const Link& link : links) {
    if (link.hotel == hotel) return &link;
  }
  return nullptr;
}

}  // namespace belvora::pms::link
