/*
 * Decides which categories of the hotel system carry the price of a hotel's room classes and
 * units. A Matcher lives for one call of match_categories and goes from certain to uncertain:
 * categories of a room class, categories that a unit's settings name, those that look like a unit,
 * and last a lone leftover. The steps share the set of taken categories and the state of the
 * units, so a later step works with what the earlier ones left. A unit that ends with nothing
 * carries a German text that tells the user what to do.
 */
#include "pms/link/categories.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "pms/link/words.h"
#include "util/text.h"

namespace belvora::pms::link {
namespace {

using config::UnitConfig;
using config::UnitKind;
using Entries = std::vector<const CategoryEntry*>;

/// How hotels call the categories of a kind of unit; both lists are separated by blanks.
struct KindWords {
  UnitKind kind;
  std::string_view words;
  std::string_view code_prefixes;
};

// Words are looked for as substrings of folded text, so they stand in folded spelling (huette for
// Hütte), and a stem such as famil covers both Familie and Family. Prefixes are compared with what
// category_key gives, case included.
constexpr KindWords kKindWords[] = {
    {UnitKind::kSingle, "einzel single", "EZ"},
    {UnitKind::kDouble, "doppel double", "DZ"},
    {UnitKind::kTwin, "twin zweibett", "TW ZB"},
    {UnitKind::kTriple, "drei triple", "3Z DRZ"},
    {UnitKind::kQuadruple, "vier quad", "4Z VZ"},
    {UnitKind::kFamily, "famil", "FZ FAM"},
    {UnitKind::kSuite, "suite", "SU JS"},
    {UnitKind::kStudio, "studio", "ST"},
    {UnitKind::kApartment, "apartment appartement apart wohnung fewo", "AP APT FW"},
    {UnitKind::kDorm, "dorm schlafsaal mehrbett", "MB DO"},
    {UnitKind::kBungalow, "bungalow", "BU"},
    {UnitKind::kChalet, "chalet huette", "CH"},
    {UnitKind::kHolidayHome, "ferienhaus holiday", "FH"},
    {UnitKind::kVilla, "villa", "VI"},
    {UnitKind::kMobileHome, "mobil", "MH"},
    {UnitKind::kTent, "zelt tent", "ZE"},
};
// give_by_likeness dereferences its search in this table unchecked, so each kind needs a row of
// its own.
static_assert(std::size(kKindWords) == enum_words(UnitKind{}).size());

constexpr std::size_t kShortestNameWord = 4;
constexpr std::ptrdiff_t kWordScore = 2;
// One matching code outweighs one matching word, 3 to 2, but two words outweigh the code, 4 to 3.
constexpr std::ptrdiff_t kCodeScore = 3;

/// How much the category looks like a unit of that kind and name; 0 for not at all.
std::ptrdiff_t likeness(const CategoryEntry& entry, const KindWords& kind,
                        std::string_view name = {}) {
  const std::string text = fold(entry.code + " " + entry.name);
  const std::string code = category_key(entry.code);
  const auto words = util::split_words(kind.words);

  const auto word_hits =
      std::ranges::count_if(words, [&](auto word) { return text.contains(word); });
  // Words that the kind already lists are left out, so that they don't score twice. For a double
  // named Doppel Seeblick, a category with code DZS and name Doppelzimmer Seeblick scores 2 for
  // doppel, 2 for seeblick and, if its key starts with DZ, 3 more, which makes 7.
  const auto name_hits = std::ranges::count_if(folded_words(name), [&](const std::string& word) {
    return word.size() >= kShortestNameWord && std::ranges::count(words, word) == 0 &&
           text.contains(word);
  });
  const bool code_hit = std::ranges::any_of(util::split_words(kind.code_prefixes),
                                            [&](auto prefix) { return code.starts_with(prefix); });
  return kWordScore * (word_hits + name_hits) + (code_hit ? kCodeScore : 0);
}

std::string codes_of(const Entries& entries) {
  std::vector<std::string_view> codes;
  for (const auto* entry : entries) codes.push_back(entry->code);
  return util::join(codes, ", ");
}

// Adds to the code list and the room total, so the link must come in with both empty. A category
// without a name still counts with its code and rooms.
void describe_categories(const Entries& entries, RoomLink& link) {
  std::vector<std::string_view> names;
  for (const auto* entry : entries) {
    link.categories.push_back(entry->code);
    link.rooms_there += entry->rooms;
    if (util::has_text(entry->name)) names.push_back(util::trim(entry->name));
  }
  link.category_name = util::join(names, ", ");
}

std::string_view naming_hint(RoomClass room_class) {
  switch (room_class) {
    case RoomClass::kSingle: return "„Einzelzimmer …“ oder EZ…";
    case RoomClass::kDouble: return "„Doppelzimmer …“ oder DZ…";
    default: return "„Dreibettzimmer …“ oder 3Z…";
  }
}

/// Hands out each category once.
class Matcher {
 public:
  // Units without rooms are left out and get no link at all. The matcher points into both
  // arguments, which must outlive it.
  Matcher(const config::HotelConfig& hotel, const std::vector<CategoryEntry>& entries)
      : hotel_(hotel), entries_(entries) {
    for (const UnitConfig& unit : hotel.units) {
      if (unit.count > 0) units_.push_back({.config = &unit});
    }
  }

  CategoryMatch match() && {
    CategoryMatch match;
    for (const RoomClass room_class : config::kPricedClasses) {
      if (auto link = link_class(room_class)) match.rooms.push_back(*std::move(link));
    }
    // Named categories are settled for all units before any guess, or likeness could give away the
    // category that a later unit's settings ask for.
    for (Unit& unit : units_) give_named_category(unit);
    give_by_likeness();
    give_last_to_last();
    // The links are made after all handing out, because the message of an open unit lists what is
    // still free.
    for (const Unit& unit : units_) match.rooms.push_back(link_of(unit));

    // This also lists the categories of a room class that the hotel has no rooms of: link_class
    // doesn't take them, and free_entries keeps them from the units.
    for (const auto* entry : entries_where([&](auto& e) { return !taken_.contains(&e); })) {
      const auto name = util::trim(entry->name);
      match.unpriced.push_back(name.empty() ? entry->code
                                            : fmt::format("{} · {}", entry->code, name));
    }
    return match;
  }

 private:
  struct Unit {
    const UnitConfig* config;
    const CategoryEntry* category = nullptr;
    bool automatic = false;
    std::optional<std::string> problem;

    // A problem closes the unit as well, so one whose settings name an unusable category is not
    // given a guessed one instead.
    [[nodiscard]] bool is_open() const { return !category && !problem; }
  };

  Entries entries_where(auto holds) const {
    Entries found;
    for (const CategoryEntry& entry : entries_) {
      if (holds(entry)) found.push_back(&entry);
    }
    return found;
  }

  [[nodiscard]] Entries free_entries() const {
    return entries_where(
        [&](auto& entry) { return !entry.room_class && !taken_.contains(&entry); });
  }

  void give(Unit& unit, const CategoryEntry* category, bool automatic) {
    unit.category = category;
    unit.automatic = automatic;
    taken_.insert(category);
  }

  std::optional<RoomLink> link_class(RoomClass room_class) {
    RoomLink link{.room = std::string(util::word_of(room_class)),
                  .label = std::string(config::label_de(room_class)),
                  .automatic = true};
    // Several room entries can share a class, so their counts are added up: 4 and 6 give 10.
    for (const auto& room : hotel_.rooms) {
      if (room.room_class != room_class) continue;
      link.rooms_here = util::saturating_add(link.rooms_here, room.count);
    }
    if (link.rooms_here < 1) return std::nullopt;

    const auto own = entries_where([&](auto& entry) { return entry.room_class == room_class; });
    taken_.insert(own.begin(), own.end());
    describe_categories(own, link);
    if (own.empty()) {
      link.problem = fmt::format(
          "keine Kategorie im Hotelprogramm sagt {} - eine anlegen, deren Name es sagt oder deren "
          "Kürzel so beginnt ({})",
          link.label, naming_hint(room_class));
    }
    return link;
  }

  void give_named_category(Unit& unit) {
    const std::string code = category_key(unit.config->pms_category);
    if (code.empty()) return;
    const auto entry = std::ranges::find(entries_, code, &CategoryEntry::code);
    if (entry == entries_.end()) {
      unit.problem = fmt::format(
          "die Kategorie „{}“ führt dieses Hotel im Hotelprogramm nicht ({}) - das Feld leeren, "
          "dann findet das Programm sie",
          code, codes_of(entries_where([](auto&) { return true; })));
    } else if (entry->room_class) {
      unit.problem = fmt::format(
          "„{}“ verkauft schon das {} - eine eigene Kategorie anlegen oder das Feld leeren", code,
          config::label_de(*entry->room_class));
    } else if (taken_.contains(&*entry)) {
      // Units come in the order of the settings, so of two that name the same category the first
      // gets it and the second gets this message.
      unit.problem = fmt::format("„{}“ hat schon eine andere Zimmerart", code);
    } else {
      give(unit, &*entry, false);
    }
  }

  void give_by_likeness() {
    struct Candidate {
      std::ptrdiff_t score;
      Unit* unit;
      const CategoryEntry* entry;
    };
    std::vector<Candidate> candidates;
    for (Unit& unit : units_) {
      if (!unit.is_open()) continue;
      const auto& kind = *std::ranges::find(kKindWords, unit.config->kind, &KindWords::kind);
      for (const auto* entry : free_entries()) {
        const auto score = likeness(*entry, kind, unit.config->name);
        if (score > 0) candidates.push_back({score, &unit, entry});
      }
    }
    // Best score first. Equal scores fall back on addresses, which follow the order of the units
    // and entries in their vectors, so the outcome doesn't change from run to run. units_ must not
    // grow while candidates point into it.
    std::ranges::sort(candidates, {}, [](const Candidate& candidate) {
      return std::tuple(-candidate.score, candidate.unit, candidate.entry);
    });

    for (const Candidate& candidate : candidates) {
      // A pairing is in doubt while the unit has another free category with the same score. If
      // unit A scores 5 on both X and Y, this blocks both; but when unit B has taken Y with 7
      // before, the tie is gone and A gets X.
      const auto ties_with_it = [&](const Candidate& other) {
        return other.unit == candidate.unit && other.score == candidate.score &&
               other.entry != candidate.entry && !taken_.contains(other.entry);
      };
      if (candidate.unit->is_open() && !taken_.contains(candidate.entry) &&
          std::ranges::none_of(candidates, ties_with_it)) {
        give(*candidate.unit, candidate.entry, true);
      }
    }
  }

  /// The last open unit gets the last free category, unless that looks like another kind of unit.
  void give_last_to_last() {
    const auto free = free_entries();
    if (free.size() != 1 || std::ranges::count_if(units_, &Unit::is_open) != 1) return;
    Unit& unit = *std::ranges::find_if(units_, &Unit::is_open);
    // An open tent unit is not given a leftover category named Suite Garten, which scores at least
    // 2 as a suite. A leftover with code X1 and name Gartenblick resembles no kind in the table
    // and is given.
    const auto is_what_it_sells = [&](const KindWords& other) {
      return other.kind != unit.config->kind && likeness(*free.front(), other) > 0;
    };
    if (std::ranges::none_of(kKindWords, is_what_it_sells)) give(unit, free.front(), true);
  }

  [[nodiscard]] RoomLink link_of(const Unit& unit) const {
    const auto name = util::trim(unit.config->name);
    RoomLink link{.room = unit.config->id,
                  .label = std::string(name.empty() ? unit_kind_label(unit.config->kind) : name),
                  .automatic = unit.automatic,
                  .rooms_here = unit.config->count,
                  .problem = unit.problem};
    if (unit.category) describe_categories({unit.category}, link);
    if (!unit.is_open()) return link;

    const auto free = free_entries();
    link.problem =
        free.empty()
            ? "keine freie Kategorie im Hotelprogramm - dort eine für diese Zimmerart anlegen"
            : fmt::format(
                  "nicht eindeutig, welche Kategorie es ist ({}) - unter „Kategorie im "
                  "Hotelprogramm“ eintragen",
                  codes_of(free));
    return link;
  }

  const config::HotelConfig& hotel_;
  const std::vector<CategoryEntry>& entries_;
  std::vector<Unit> units_;
  std::set<const CategoryEntry*> taken_;
};

}  // namespace

std::vector<CategoryEntry> category_entries(std::span<const PmsObject> objects,
                                            const std::vector<std::string>& codes) {
  std::vector<CategoryEntry> entries;
  for (const std::string& code : codes) {
    CategoryEntry entry{.code = code};
    // Rooms add up over the objects, 4 in one and 3 in another giving 7, while the first name that
    // isn't empty and the first class win. A code that no object knows still gets an entry, with
    // no rooms and no name.
    for (const PmsObject& object : objects) {
      if (object.rooms.contains(code)) entry.rooms += object.rooms.at(code);
      if (entry.name.empty() && object.names.contains(code)) entry.name = object.names.at(code);
      if (!entry.room_class && object.classes.contains(code)) {
        entry.room_class = object.classes.at(code);
      }
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

CategoryMatch match_categories(const config::HotelConfig& hotel,
                               const std::vector<CategoryEntry>& entries) {
  return Matcher(hotel, entries).match();
}

}  // namespace belvora::pms::link
