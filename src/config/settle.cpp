/*
 * Brings settings into range in place: values are clamped, trimmed, dropped or replaced by
 * defaults, and no error is reported. settle_config takes the houses first, then the market,
 * pricing, collection, window and transfer sections. Within a house the rooms are rebuilt as one
 * per class, and the units are limited in number and given unique ids. Order matters inside the
 * steps: amounts are held before floor and ceiling are compared, guests before beds are matched,
 * and names are settled before ids are made from them.
 */
#include "config/settle.h"

#include <algorithm>
#include <cmath>
#include <ranges>
#include <set>
#include <type_traits>

#include "util/text.h"

namespace belvora::config {
namespace {

constexpr Cents kMostMoney = 10'000_eur;
constexpr std::int64_t kMostRooms = 10'000;
constexpr std::size_t kMostUnits = 40;
constexpr std::size_t kMostRuleChars = 20'000;

// The bounds take no part in deducing T, so plain literals convert to the type of the value.
// std::clamp requires that least is not above most.
template <typename T>
void hold(T& value, std::type_identity_t<T> least, std::type_identity_t<T> most) {
  value = std::clamp(value, least, most);
}

void hold_finite(double& value, double fallback, double least, double most) {
  // std::clamp would let NaN through. Infinity also becomes the fallback, not the nearer bound.
  value = std::isfinite(value) ? std::clamp(value, least, most) : fallback;
}

void trim_in_place(std::string& text) {
  text = std::string(util::trim(text));
}

void sort_unique(auto& list) {
  std::ranges::sort(list);
  list.erase(std::unique(list.begin(), list.end()), list.end());
}

bool holds(const auto& list, const auto& value) {
  return std::ranges::find(list, value) != list.end();
}

/// Hands out each id once: a taken one gets "-2", "-3" and so on.
class UniqueIds {
 public:
  std::string claim(const std::string& wanted) {
    std::string id = wanted;
    // Ids made here count as taken too: "a", "a", "a-2" come out as "a", "a-2", "a-2-2".
    for (int counter = 2; !taken_.insert(id).second; ++counter) {
      id = fmt::format("{}-{}", wanted, counter);
    }
    return id;
  }

 private:
  std::set<std::string> taken_;
};

// A leading minus is accepted, so "-123" passes and "12a" does not. A city that fails is replaced
// whole by the default one.
bool is_usable(const City& city) {
  std::string_view id = util::trim(city.dest_id);
  if (id.empty()) return false;
  while (id.starts_with('-')) id.remove_prefix(1);
  return std::ranges::all_of(id, util::is_digit) && util::has_text(city.name) &&
         util::has_text(city.label) && holds(util::words("at", "de", "ch", "li"), city.country);
}

// Expects a floor already held to kMostMoney. A floor of 95 euros gives 195; one of 9,950 gives
// 10,000, and at the limit itself both are equal.
Cents ceiling_above(Cents floor) {
  return std::min(floor + 100_eur, kMostMoney);
}

void settle_beds(std::vector<BedLayout>& beds, int guests) {
  // Only layouts for exactly this many guests stay. As sleeps gives at most 3, a room or unit for
  // four ends up with none.
  std::erase_if(beds, [&](BedLayout layout) { return sleeps(layout) != guests; });
  sort_unique(beds);
}

void settle_room(RoomConfig& room) {
  hold(room.count, 0, kMostRooms);
  for (Cents* amount : {&room.floor, &room.ceiling, &room.variable_cost, &room.standard}) {
    hold(*amount, 0_ct, kMostMoney);
  }
  // A room must have a ceiling, so 0 for both amounts becomes 0 and 100 euros. For units a ceiling
  // of 0 means none and is left alone.
  if (room.floor >= room.ceiling) room.ceiling = ceiling_above(room.floor);
  settle_beds(room.beds, guests_of_class(room.room_class));
}

/// The first room of each class, the priced classes first and in their order. A room of another
/// class is never priced, but it is the user's and stays.
std::vector<RoomConfig> settled_rooms(std::span<const RoomConfig> rooms) {
  std::vector<RoomConfig> first;
  for (const RoomConfig& room : rooms) {
    // The first room of a class wins, and later ones of the same class are dropped.
    if (!holds(first | std::views::transform(&RoomConfig::room_class), room.room_class)) {
      settle_room(first.emplace_back(room));
    }
  }
  std::vector<RoomConfig> settled;
  for (const RoomClass room_class : kPricedClasses) {
    // These classes fold onto themselves, so find_room gives an exact match here.
    if (const RoomConfig* room = find_room(first, room_class)) settled.push_back(*room);
  }
  for (const RoomConfig& room : first) {
    if (!is_priced(room.room_class)) settled.push_back(room);
  }
  return settled;
}

std::string settled_category(std::string_view given) {
  std::string category;
  for (std::string_view rest = util::trim(given); !rest.empty();) {
    const char32_t c = util::pop_char(rest);
    const bool is_control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
    if (!is_control) util::append_char(category, c);
  }
  // The limit applies after control characters are gone, so they use up none of the 20 places.
  return std::string(util::take_chars(category, 20));
}

/// Hand prices name a room by one of these or by a unit's id, so no unit may have one.
bool names_a_class(std::string_view id) {
  return holds(util::words("single", "double", "triple"), id) || class_from_short_text(id);
}

std::string id_from_name(const UnitConfig& unit) {
  // Lowercased first, because the replacements below list only the small letters.
  std::string name = util::lower(unit.name);
  for (const auto& [letter, plain] : {std::pair{"ß", "s"}, {"ä", "a"}, {"ö", "o"}, {"ü", "u"}}) {
    name = util::replace_all(name, letter, plain);
  }
  std::string id = slug_of(name).substr(0, 40);
  if (id.empty()) id = slug_of(util::word_of(unit.kind));
  // The guest count sets the id apart from a class name: "dz" for two guests becomes "dz-2".
  return names_a_class(id) ? fmt::format("{}-{}", id, unit.guests) : id;
}

std::string wanted_id(const UnitConfig& unit) {
  std::string id = util::lower(unit.id);
  std::erase_if(id, [](char c) { return !util::is_ascii_alnum(c) && c != '-'; });
  id = id.substr(0, 48);
  // Tested after cleaning, so that "dz!" is caught as "dz" as well.
  return id.empty() || names_a_class(id) ? id_from_name(unit) : id;
}

void settle_unit(UnitConfig& unit) {
  unit.name = std::string(util::take_chars(util::trim(unit.name), 60));
  if (unit.name.empty()) unit.name = unit_kind_label(unit.kind);
  hold(unit.guests, 1, 30);
  hold(unit.count, 0, kMostRooms);
  // The bases in the table of kinds are all priced, so this always ends on a class that has a
  // price of its own.
  if (!is_priced(unit.base)) unit.base = UnitConfig::for_kind(unit.kind).base;
  hold(unit.percent, -90, 500);
  hold(unit.plus, -kMostMoney, kMostMoney);
  for (Cents* amount : {&unit.floor, &unit.ceiling, &unit.variable_cost}) {
    hold(*amount, 0_ct, kMostMoney);
  }
  if (unit.ceiling > 0_ct && unit.floor >= unit.ceiling) unit.ceiling = ceiling_above(unit.floor);
  unit.pms_category = settled_category(unit.pms_category);
  settle_beds(unit.beds, unit.guests);
  if (unit.kind == UnitKind::kTwin && unit.guests == 2 && unit.beds.empty()) {
    unit.beds = {BedLayout::kTwin};
  }
}

void settle_units(std::vector<UnitConfig>& units) {
  if (units.size() > kMostUnits) units.resize(kMostUnits);
  UniqueIds ids;
  for (UnitConfig& unit : units) {
    settle_unit(unit);
    // Claimed after settle_unit, because an id may be built from the name and guest count settled
    // there.
    unit.id = ids.claim(wanted_id(unit));
  }
}

void settle_login(PmsLogin& login) {
  trim_in_place(login.username);
  // A username of blanks counts as empty after trimming, and its sealed password goes with it.
  if (login.username.empty()) login.password_sealed.clear();
  if (login.object) trim_in_place(*login.object);
}

void settle_hotel(HotelConfig& hotel) {
  trim_in_place(hotel.name);
  if (hotel.name.empty()) hotel.name = "Unbenanntes Hotel";
  if (hotel.booking_id) {
    // Keeps the digits alone, so "ID 123" becomes "123"; with none left there is no id.
    std::erase_if(*hotel.booking_id, [](char c) { return !util::is_digit(c); });
    if (hotel.booking_id->empty()) hotel.booking_id.reset();
  }
  if (hotel.area == 0U) hotel.area.reset();
  // Written as a negation so that NaN, which fails both comparisons, is dropped too.
  if (!(hotel.stars > 0.0 && hotel.stars <= 5.0)) hotel.stars.reset();
  settle_login(hotel.pms);
  hotel.rooms = settled_rooms(hotel.rooms);
  settle_units(hotel.units);
  cap_text(hotel.strategy.sql);
}

void settle_hotels(Config& config) {
  UniqueIds ids;
  for (HotelConfig& hotel : config.hotels) {
    settle_hotel(hotel);
    hotel.id = ids.claim(hotel.key());
  }
  if (config.hotels.empty()) return;
  const auto active = config.active_hotels();
  // Comes after the loop so that the primary house carries its settled values and final id. With
  // no active house the first of all is taken.
  config.primary_hotel = active.empty() ? config.hotels.front() : *active.front();
}

void settle(MarketConfig& market) {
  if (!is_usable(market.city)) market.city = {};
  hold(market.horizon_days, 7, 180);
  sort_unique(market.property_types);
  std::erase_if(market.property_types, [&](std::int64_t type) {
    return type <= 0 || holds(market.excluded_property_types, type);
  });
  double& factor = market.price_band_factor;
  // Too small a factor returns to the default of 2.5 instead of rising to 1.2, while one above 20
  // is only cut to 20.
  if (!std::isfinite(factor) || factor < 1.2) factor = MarketConfig{}.price_band_factor;
  factor = std::min(factor, 20.0);
}

void settle(PricingConfig& pricing) {
  hold(pricing.min_move, 0_ct, 1'000_eur);
  hold(pricing.max_move, 0_ct, kMostMoney);
  hold_finite(pricing.elasticity, PricingConfig{}.elasticity, -4.0, -0.2);
  hold(pricing.curve_window_days, 14, 730);
}

void settle(CollectionConfig& collection) {
  constexpr std::uint64_t kMinutesOfAWeek = 7 * 24 * 60;
  hold(collection.outdated_after_minutes, 60, kMinutesOfAWeek);
  // Far nights may not go out of date sooner than near ones: 60 minutes for near gives at least
  // 180 for far, 600 gives at least 600. The near value must be held first, or the lower bound
  // could exceed a week.
  hold(collection.far_outdated_after_minutes,
       std::max<std::uint64_t>(180, collection.outdated_after_minutes), kMinutesOfAWeek);
  hold(collection.near_days, 1, 180);
  hold(collection.fast_tabs, 1, 4);
  hold(collection.fast_per_tab, 1, 16);
  hold(collection.slow_chunk, 1, 10);
  hold(collection.auto_sync_minutes, 1, 24 * 60);
  hold(collection.max_pages_per_cycle, 10, 50'000);
}

void settle(UiConfig& ui) {
  hold_finite(ui.sidebar_min_confidence, UiConfig{}.sidebar_min_confidence, 0.0, 1.0);
  hold(ui.urgent_opportunity, 1_ct, kMostMoney);
  hold(ui.urgent_lead_days, 0, 365);
}

void settle(PmsConfig& pms) {
  hold(pms.max_nights_per_run, 1, 20'000);
  // 0 means no limit and must not be raised to 0.05. Negative values and NaN also fail this test
  // and become 0.
  if (pms.max_change_ratio > 0.0) {
    hold_finite(pms.max_change_ratio, 0.0, 0.05, 5.0);
  } else {
    pms.max_change_ratio = 0.0;
  }
  // Blanks go first, since one at the end would hide a slash from the loop below.
  trim_in_place(pms.base_url);
  while (pms.base_url.ends_with('/')) pms.base_url.pop_back();
  if (pms.base_url.empty()) pms.base_url = PmsConfig{}.base_url;
}

}  // namespace

void settle_config(Config& config) {
  settle_hotels(config);
  settle(config.market);
  settle(config.pricing);
  settle(config.collection);
  settle(config.ui);
  settle(config.pms);
}

void cap_text(std::string& rule) {
  // Cuts by bytes at the length of the shortened view, which only works because that view is a
  // prefix of the rule. Blanks at the start therefore stay.
  rule.resize(util::take_chars(util::trim_end(rule), kMostRuleChars).size());
}

}  // namespace belvora::config
