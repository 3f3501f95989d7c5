/*
 * Matches hotels with the accounts, objects and categories of the hotel system. match_hotels first
 * lets hotels without a login join the one account that lists them, then runs an AccountMatcher
 * per account. Its constructor settles which house gets which object, and add_records relies on
 * that to share out the categories and write one record per house. connect turns a decided set of
 * categories into an ok link; on the other paths the link keeps ok false from unlinked and gets a
 * message for the user.
 */
#include "pms/link/hotels.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "pms/link/categories.h"
#include "pms/link/words.h"
#include "util/text.h"

namespace belvora::pms::link {
namespace {

using config::HotelConfig;

/// Codes that are not a hotel's own, by the name of the hotel that has them; empty for nobody.
using TakenCodes = std::map<std::string, std::vector<std::string>>;

// The object's tokens are looked for in the hotel's name, not the reverse. An object Gästehaus
// Sonnhof 2 gives the token sonnhof, which occurs in hotelsonnhof, so it names the Hotel Sonnhof.
bool names_hotel(const PmsObject& object, const HotelConfig& hotel) {
  const std::string name = compact(hotel.name);
  const auto occurs = [&](const std::string& token) { return name.contains(token); };
  return std::ranges::any_of(tokens(object.id), occurs) ||
         std::ranges::any_of(tokens(object.name), occurs);
}

std::string display_name(const PmsObject& object) {
  if (util::has_text(object.name)) return std::string(util::trim(object.name));
  return object.id.empty() ? "Hauptobjekt" : object.id;
}

// The text starts in lower case and has no full stop, since link_to_object puts it in the middle
// of a sentence; connected_message raises the first letter itself.
std::string taken_note(const TakenCodes& taken) {
  std::vector<std::string> groups;
  for (const auto& [holder, codes] : taken) {
    const std::string list = util::join(codes, ", ");
    groups.push_back(
        holder.empty()
            ? fmt::format(
                  "die Kategorien {} führen mehrere Objekte gleich stark, dafür setzt kein Hotel "
                  "einen Preis",
                  list)
            : fmt::format("seine Zimmer {} stehen in Kategorien von {}, dort gilt dessen Preis",
                          list, holder));
  }
  return util::join(groups, "; ");
}

std::string connected_message(const Link& link, std::string_view note) {
  std::string message = "Verbunden";
  if (link.via) message += " über den Zugang von " + *link.via;
  message += link.object_name ? ": Objekt " + *link.object_name : ": das ganze Konto";
  if (!link.categories.empty()) message += " · " + util::join(link.categories, ", ");
  if (!note.empty()) {
    message += fmt::format(". {}{}", util::ascii_upper(note.substr(0, 1)), note.substr(1));
  }
  return message;
}

/// Links the rooms to `link.categories`, which are categories of `objects`.
void connect(LinkRecord& record, Scope scope, std::span<const PmsObject> objects,
             std::string_view note) {
  // The link becomes ok even when a class or unit found no category; that problem stays with its
  // room. Scope and ok are set together here, so that neither exists without the other.
  Link& link = record.link;
  auto match = match_categories(record.hotel, category_entries(objects, link.categories));
  link.ok = true;
  link.rooms = std::move(match.rooms);
  link.unpriced = std::move(match.unpriced);
  link.message = connected_message(link, note);
  record.scope = std::move(scope);
}

/// Shares out the objects of one account, and then their categories, among its hotels.
class AccountMatcher {
 public:
  explicit AccountMatcher(const AccountRead& account) : account_(account) {
    for (const HotelConfig& hotel : account.hotels) houses_.push_back({&hotel});
    // All configured objects are settled before names are compared, so a guess can't take an
    // object that another hotel's settings name. The leftover rule comes last, as it counts what
    // remains.
    for (House& house : houses_) choose_configured(house);
    for (House& house : houses_) choose_by_name(house);
    choose_last_for_last();
  }

  void add_records(std::size_t session, UtcTime checked_at,
                   std::vector<LinkRecord>& records) const {
    for (const House& house : houses_) {
      LinkRecord record = unlinked(*house.hotel, "", checked_at);
      record.session = session;
      record.link.account = util::trim(account_.login.username);
      if (!house.hotel->pms.is_complete() && account_.owner != house.hotel->name) {
        record.link.via = account_.owner;
      }
      if (house.object) {
        link_to_object(house, record);
      } else if (house.is_open() && houses_.size() == 1) {
        // A hotel alone in its account needs no object, as there is no other hotel to share with.
        // This also serves an account whose single object has a name that doesn't fit.
        link_to_whole_account(record);
      } else {
        explain_missing_object(record.hotel.pms.object, record.link);
      }
      records.push_back(std::move(record));
    }
  }

 private:
  struct House {
    const HotelConfig* hotel;
    const PmsObject* object = nullptr;

    /// A hotel whose settings name an object gets that one or none.
    [[nodiscard]] bool is_open() const { return !object && !hotel->pms.object; }
  };

  [[nodiscard]] std::vector<const PmsObject*> free_objects() const {
    std::vector<const PmsObject*> free;
    for (const PmsObject& object : account_.structure) {
      if (std::ranges::count(houses_, &object, &House::object) == 0) free.push_back(&object);
    }
    return free;
  }

  // Two hotels that name the same object both get it. They then have equal room counts in
  // holder_of for each of its codes, so neither gets a category from it.
  void choose_configured(House& house) const {
    const auto& wanted = house.hotel->pms.object;
    if (!wanted) return;
    const auto found = std::ranges::find_if(account_.structure, [&](const PmsObject& object) {
      return util::equal_ignoring_ascii_case(util::trim(object.id), util::trim(*wanted));
    });
    if (found != account_.structure.end()) house.object = &*found;
  }

  void choose_by_name(House& house) const {
    if (!house.is_open()) return;
    auto named = free_objects();
    std::erase_if(named, [&](const auto* object) { return !names_hotel(*object, *house.hotel); });
    if (named.size() != 1) return;
    // A rival is another hotel still without an object that this object names too. With one object
    // Sonnhof and the hotels Hotel Sonnhof and Gästehaus Sonnhof, neither gets it by name.
    const auto is_rival = [&](const House& other) {
      return &other != &house && !other.object && names_hotel(*named.front(), *other.hotel);
    };
    if (std::ranges::none_of(houses_, is_rival)) house.object = named.front();
  }

  void choose_last_for_last() {
    const auto free = free_objects();
    // With a single house the rule is off, because add_records gives an open one the whole account
    // instead of one object.
    if (houses_.size() >= 2 && free.size() == 1 &&
        std::ranges::count_if(houses_, &House::is_open) == 1) {
      std::ranges::find_if(houses_, &House::is_open)->object = free.front();
    }
  }

  /// The house whose object has the most rooms in the category; null when several have as many.
  [[nodiscard]] const House* holder_of(const std::string& code) const {
    std::multimap<std::uint32_t, const House*> by_rooms;
    for (const House& house : houses_) {
      if (house.object && house.object->rooms.contains(code)) {
        by_rooms.emplace(house.object->rooms.at(code), &house);
      }
    }
    // The last key is the largest count, and a count that occurs twice means a tie: 12 and 5 rooms
    // give the house with 12, 8 and 8 give null. The map must not be empty, which holds because
    // link_to_object passes codes of an object that a house has.
    const auto& [most, holder] = *by_rooms.rbegin();
    return by_rooms.count(most) == 1 ? holder : nullptr;
  }

  void link_to_object(const House& house, LinkRecord& record) const {
    Link& link = record.link;
    link.object = house.object->id;
    link.object_name = display_name(*house.object);
    TakenCodes taken;
    for (const auto& [code, rooms] : house.object->rooms) {
      // A code goes to this house or to the list of the hotel that holds it; the empty name
      // collects the ties.
      const House* holder = holder_of(code);
      (holder == &house ? link.categories : taken[holder ? holder->hotel->name : ""])
          .push_back(code);
    }
    if (link.categories.empty()) {
      link.message = fmt::format(
          "Objekt {} gefunden, aber {}. Für eigene Preise braucht es im Hotelprogramm eigene "
          "Zimmerkategorien",
          *link.object_name, taken_note(taken));
    } else {
      // Just this house's object goes along, so rooms_there leaves out the rooms that other
      // objects have in the same categories.
      connect(record, Scope(link.categories), {house.object, 1}, taken_note(taken));
    }
  }

  void link_to_whole_account(LinkRecord& record) const {
    // Objects may share a code. The set keeps it once, or category_entries would make two entries
    // of it, each with the full sum of rooms.
    std::set<std::string> codes;
    for (const PmsObject& object : account_.structure) {
      for (const auto& [code, rooms] : object.rooms) codes.insert(code);
    }
    record.link.categories.assign(codes.begin(), codes.end());
    connect(record, Scope::whole_account(), account_.structure, "");
  }

  void explain_missing_object(const std::optional<std::string>& wanted, Link& link) const {
    std::vector<std::string> names;
    for (const PmsObject& object : account_.structure) {
      names.push_back(display_name(object));
      link.choices.emplace_back(object.id, names.back());
    }
    // Objects without rooms were dropped before, so an account that lists nothing else ends here
    // too. The wanted object stays in the link, because there is no list to check it against.
    if (names.empty()) {
      link.object = wanted;
      link.message =
          "Nicht verbunden: die Objekte des Kontos ließen sich nicht lesen - später noch einmal "
          "prüfen";
    } else if (wanted) {
      link.message = fmt::format(
          "das gewählte Objekt „{}“ führt das Konto nicht (mehr) - unter Einstellungen → Hotels "
          "neu wählen",
          *wanted);
    } else {
      link.message = fmt::format(
          "welches Objekt des Kontos dieses Hotel ist, lässt sich am Namen nicht erkennen ({}) - "
          "unter Einstellungen → Hotels wählen",
          util::join(names, ", "));
    }
  }

  const AccountRead& account_;
  std::vector<House> houses_;
};

}  // namespace

std::vector<LinkRecord> match_hotels(std::vector<AccountRead> accounts,
                                     const std::vector<HotelConfig>& without_login,
                                     UtcTime checked_at) {
  for (AccountRead& account : accounts) {
    // Objects without rooms have no category to price, and as free objects they would upset the
    // rules that ask for exactly one.
    std::erase_if(account.structure, [](const PmsObject& object) { return object.rooms.empty(); });
  }

  std::vector<LinkRecord> records;
  for (const HotelConfig& hotel : without_login) {
    const auto lists_it = [&](const AccountRead& account) {
      return std::ranges::any_of(account.structure,
                                 [&](const auto& object) { return names_hotel(object, hotel); });
    };
    // Accounts are counted, not objects, so two fitting objects in one account still lead the
    // hotel there.
    const auto listings = std::ranges::count_if(accounts, lists_it);
    if (listings == 1) {
      // The hotel must join before the loop below builds a matcher, whose houses point into this
      // vector.
      std::ranges::find_if(accounts, lists_it)->hotels.push_back(hotel);
      continue;
    }
    const std::string reason =
        listings == 0 ? "kein Zugang zum Hotelprogramm - Benutzername und Passwort eintragen; "
                        "führt ein schon eingetragenes Konto dieses Hotel mit, findet das Programm "
                        "es selbst"
                      : "mehrere Konten führen ein Objekt dieses Namens - für dieses Hotel "
                        "Benutzername und Passwort eintragen";
    records.push_back(unlinked(hotel, "Nicht verbunden: " + reason, checked_at));
  }

  for (std::size_t i = 0; i < accounts.size(); ++i) {
    AccountMatcher(accounts[i]).add_records(i, checked_at, records);
  }
  return records;
}

LinkRecord unlinked(const HotelConfig& hotel, std::string message, UtcTime checked_at) {
  return {.hotel = hotel,
          .link = {.hotel = hotel.key(), .message = std::move(message), .checked_at = checked_at}};
}

std::vector<Link> links_of(const std::vector<LinkRecord>& records) {
  std::vector<Link> links(records.size());
  std::ranges::transform(records, links.begin(), &LinkRecord::link);
  return links;
}

}  // namespace belvora::pms::link
