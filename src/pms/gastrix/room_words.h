#pragma once

#include <optional>
#include <string_view>

#include "config/room_class.h"

/// Gastrix does not say what a category sells; its name or its code has to.
namespace belvora::pms::gastrix {

/// The guests that a category's name or code speaks of: 2 for "Doppelzimmer" and for "DZ".
std::optional<int> guests_of(std::string_view text);

/// By the name, or else by the code.
std::optional<int> category_guests(std::string_view name, std::string_view code);

/// Single, double, triple or none. A twin room has no class unless it is also called a double.
std::optional<RoomClass> room_class_of(std::string_view name, std::string_view code);

}  // namespace belvora::pms::gastrix
