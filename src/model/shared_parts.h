#pragma once

#include <string>
#include <vector>

#include "json/fields.h"
#include "util/cents.h"

/// The user's own entries that all computers of a client share. Their dates and times stay texts:
/// another computer wrote them, and one that cannot be read must not cost the rest.
namespace belvora::model {

/// A message template for an offer to a guest.
struct OfferTemplate {
  std::string id;
  std::string name;
  std::string lang = "de";
  std::string body;
  std::string updated_at;

  bool operator==(const OfferTemplate&) const = default;
  static constexpr auto fields() {
    using T = OfferTemplate;
    return json::record("OfferTemplate", json::required("id", &T::id),
                        json::required("name", &T::name), json::required("lang", &T::lang),
                        json::required("body", &T::body),
                        json::field("updated_at", &T::updated_at));
  }
};

/// A calendar entry of the user's.
struct OwnEvent {
  std::string date;
  std::string label;
  double impact = 1;

  bool operator==(const OwnEvent&) const = default;
  static constexpr auto fields() {
    return json::record("OwnEvent", json::required("date", &OwnEvent::date),
                        json::required("label", &OwnEvent::label),
                        json::required("impact", &OwnEvent::impact));
  }
};

/// A price set by hand.
struct ManualPrice {
  std::string id;
  /// The house's key.
  std::string house;
  std::string date;
  /// "ez", "dz", "tz" or a unit's id.
  std::string room;
  Cents price;
  std::string set_at;

  bool operator==(const ManualPrice&) const = default;
  static constexpr auto fields() {
    using P = ManualPrice;
    return json::record("ManualPrice", json::required("id", &P::id),
                        json::required("house", &P::house), json::required("date", &P::date),
                        json::required("room", &P::room), json::required("price", &P::price),
                        json::field("set_at", &P::set_at));
  }
};

/// The parts of the shared settings that the store holds.
struct SharedParts {
  std::vector<OfferTemplate> offer_templates;
  /// A JSON object.
  std::string offer_prefs = "{}";
  std::vector<OwnEvent> events;
  std::vector<ManualPrice> manual_prices;

  bool operator==(const SharedParts&) const = default;
};

}  // namespace belvora::model
