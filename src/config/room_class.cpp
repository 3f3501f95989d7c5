/*
 * Turns room classes into stored words, German labels and short texts, and reads words and short
 * texts back.
 */
#include "config/room_class.h"

#include "util/text.h"

namespace belvora::config {

RoomClass room_class_from_text(std::string_view text) {
  return util::from_word<RoomClass>(util::ascii_lower(util::trim(text)))
      .value_or(RoomClass::kOther);
}

std::string_view label_de(RoomClass room_class) {
  // Indexed by the enum's value, so the labels must keep the order of RoomClass; the size check
  // catches a missing label but not two swapped ones.
  constexpr auto kLabels = util::words("Einzelzimmer", "Doppelzimmer", "Zweibettzimmer",
                                       "Dreibettzimmer", "Vierbettzimmer", "Familienzimmer",
                                       "Suite", "Apartment", "Schlafsaal", "Sonstiges Zimmer");
  static_assert(kLabels.size() == enum_words(RoomClass{}).size());
  return kLabels[static_cast<std::size_t>(room_class)];
}

std::optional<std::string_view> class_short_text(RoomClass room_class) {
  switch (room_class) {
    case RoomClass::kSingle: return "ez";
    case RoomClass::kDouble: return "dz";
    case RoomClass::kTriple: return "tz";
    default: return std::nullopt;
  }
}

// Searches by way of class_short_text, so the short texts are spelled in one place. "dz" gives
// kDouble, "DZ" gives none.
std::optional<RoomClass> class_from_short_text(std::string_view text) {
  for (const RoomClass room_class : kPricedClasses) {
    if (class_short_text(room_class) == text) return room_class;
  }
  return std::nullopt;
}

}  // namespace belvora::config
