#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "util/words.h"

namespace belvora::config {

/// What a room is sold as. Only `kPricedClasses` get a price of their own; the others occur in
/// the market's offers and fold onto one of those.
enum class RoomClass : std::uint8_t {
  kSingle,
  kDouble,
  kTwin,
  kTriple,
  kQuadruple,
  kFamily,
  kSuite,
  kApartment,
  kDorm,
  kOther,
};

constexpr auto enum_words(RoomClass) {
  return util::words("single", "double", "twin", "triple", "quadruple", "family", "suite",
                     "apartment", "dorm", "other");
}

inline constexpr std::array kPricedClasses{RoomClass::kSingle, RoomClass::kDouble,
                                           RoomClass::kTriple};

constexpr RoomClass priced_class(RoomClass room_class) {
  using enum RoomClass;
  switch (room_class) {
    case kSingle: return kSingle;
    case kTriple:
    case kQuadruple:
    case kFamily: return kTriple;
    default: return kDouble;
  }
}

constexpr bool is_priced(RoomClass room_class) {
  return priced_class(room_class) == room_class;
}

/// How many guests a room of the class is sold for.
constexpr int guests_of_class(RoomClass room_class) {
  using enum RoomClass;
  switch (room_class) {
    case kSingle: return 1;
    case kTriple: return 3;
    case kQuadruple:
    case kFamily: return 4;
    default: return 2;
  }
}

/// The class whose word `text` is, blanks and ASCII case aside; `kOther` for any other text.
RoomClass room_class_from_text(std::string_view text);
inline RoomClass from_stored_word(RoomClass, std::string_view text) {
  return room_class_from_text(text);
}

/// "Einzelzimmer", "Doppelzimmer" and so on.
std::string_view label_de(RoomClass room_class);

/// "ez", "dz" or "tz"; none for a class that is not priced.
std::optional<std::string_view> class_short_text(RoomClass room_class);
/// The priced class whose short text is exactly `text`.
std::optional<RoomClass> class_from_short_text(std::string_view text);

}  // namespace belvora::config

namespace belvora {
using config::RoomClass;
}  // namespace belvora
