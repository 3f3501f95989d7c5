/*
 * Builds the account's objects in steps that depend on their order: the objects themselves, a room
 * count per category, the categories nobody claimed, and finally names and classes. Naming comes
 * last because it walks the categories that the earlier steps entered.
 */
#include "pms/gastrix/structure.h"

#include <algorithm>

#include "pms/gastrix/room_words.h"
#include "util/text.h"

namespace belvora::pms::gastrix {
namespace {

// Goes from the room's group name to the group's object id. An unlisted group gives the empty id,
// which is that of the main object.
std::string_view object_id_of(const RawRoom& room, const std::vector<RawGroup>& groups) {
  const auto group = std::ranges::find(groups, util::trim(room.group),
                                       [](const RawGroup& row) { return util::trim(row.name); });
  return group == groups.end() ? std::string_view() : util::trim(group->object);
}

void name_categories(PmsObject& object, const RawObjects& raw) {
  for (const auto& [code, rooms] : object.rooms) {
    const auto known = raw.names.find(code);
    const std::string name = known == raw.names.end() ? "" : known->second;
    object.names[code] = name;
    if (const auto room_class = room_class_of(name, code)) object.classes[code] = *room_class;
  }
}

}  // namespace

std::vector<PmsObject> objects_from_raw(const RawObjects& raw) {
  std::vector<PmsObject> objects;
  for (const auto& [id, name] : raw.objects) {
    objects.push_back({.id = std::string(util::trim(id)), .name = std::string(util::trim(name))});
  }
  const auto with_id = [&](std::string_view id) {
    return std::ranges::find(objects, id, &PmsObject::id);
  };
  // Has to happen before `main` is bound, because inserting would invalidate the reference. The
  // vector does not grow after this.
  if (with_id("") == objects.end()) objects.insert(objects.begin(), {.name = "Hauptobjekt"});
  PmsObject& main = *with_id("");

  for (const RawRoom& room : raw.rooms) {
    const auto owner = with_id(object_id_of(room, raw.groups));
    // A new category starts at 0, so three rooms of one category count up to 3.
    ++(owner == objects.end() ? main : *owner).rooms[room.category];
  }
  // A category without any room is kept with a count of 0, so that it still gets a name.
  for (const std::string& code : raw.all) {
    const auto sells = [&](const PmsObject& object) { return object.rooms.contains(code); };
    if (std::ranges::none_of(objects, sells)) main.rooms[code] = 0;
  }
  for (PmsObject& object : objects) name_categories(object, raw);
  return objects;
}

}  // namespace belvora::pms::gastrix
