/*
 * Derives a house's keys and looks up its rooms. Room counts, floors and ceilings all go through
 * room_or_default, so a class the house lacks answers with that class's defaults instead of
 * failing.
 */
#include "config/hotel.h"

#include "util/text.h"

namespace belvora::config {

bool PmsLogin::is_complete() const {
  return util::has_text(username) && util::has_text(password_sealed);
}

// A house without an id or booking number is known by its name, so renaming it changes the key
// under which its login is found. A name without ASCII letters or digits gives plain "hotel".
std::string HotelConfig::key() const {
  if (util::has_text(id)) return std::string(util::trim(id));
  if (auto own_entry = booking_key()) return *std::move(own_entry);
  const std::string slug = slug_of(name);
  return slug.empty() ? "hotel" : "hotel-" + slug;
}

std::optional<std::string> HotelConfig::booking_key() const {
  if (!booking_id || !util::has_text(*booking_id)) return std::nullopt;
  return "booking:" + std::string(util::trim(*booking_id));
}

bool HotelConfig::offers_class(RoomClass room_class) const {
  return config::offers_class(rooms, room_class);
}

RoomConfig HotelConfig::room_or_default(RoomClass room_class) const {
  const RoomConfig* room = find_room(rooms, room_class);
  return room ? *room : RoomConfig::for_class(room_class);
}

std::int64_t HotelConfig::rooms_of(RoomClass room_class) const {
  return room_or_default(room_class).count;
}

Cents HotelConfig::floor_of(RoomClass room_class) const {
  return room_or_default(room_class).floor;
}

Cents HotelConfig::ceiling_of(RoomClass room_class) const {
  return room_or_default(room_class).ceiling;
}

// "Hotel Zur Post!" becomes "hotel-zur-post": a run of other characters adds one dash, none at the
// start, and the last is dropped.
std::string slug_of(std::string_view text) {
  std::string slug;
  for (const char c : util::lower(text)) {
    if (util::is_ascii_alnum(c)) {
      slug += c;
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  if (slug.ends_with('-')) slug.pop_back();
  return slug;
}

}  // namespace belvora::config
