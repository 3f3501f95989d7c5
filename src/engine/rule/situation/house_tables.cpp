/*
 * Declares the tables about the program's own houses: the priced house in one wide row, all
 * configured houses, their nights, and the units of the priced house. Writers walk the
 * configuration and hand over light rows that mostly refer to the inputs; the columns then compute
 * their values from such a row. The house tables share `HouseRow`, so location and room settings
 * are worked out alike in both.
 */
#include <algorithm>

#include "config/strategy/header.h"
#include "engine/rule/setup.h"
#include "engine/rule/situation/pace.h"
#include "engine/rule/situation/table_writer.h"
#include "market/country.h"

namespace belvora::engine::rule::situation {
namespace {

using config::HotelConfig;
using enum RoomClass;

// Built from context and house alone; the other members follow by their default initializers.
// Those read `context` and `house`, so these two must remain declared first.
struct HouseRow {
  const Context& context;
  const HotelConfig& house;
  const config::Config& config = context.inputs.config;
  // Worked out once for each row, as several columns need it and finding it may mean a search
  // through the market's houses.
  std::optional<model::Location> location =
      location_of(house, context.inputs.town, context.inputs.market->houses());

  // Copies the short key, so that the column's value owns its text and does not depend on what
  // `house.key()` returned.
  [[nodiscard]] std::string key() const { return std::string(short_key(house.key())); }
  // Gives the default settings for a class that the house does not configure, so floor, ceiling
  // and cost columns need no case for a missing room.
  [[nodiscard]] config::RoomConfig room(RoomClass room_class) const {
    return house.room_or_default(room_class);
  }
  [[nodiscard]] std::optional<double> lat() const {
    return location ? std::optional(location->lat) : std::nullopt;
  }
  [[nodiscard]] std::optional<double> lon() const {
    return location ? std::optional(location->lon) : std::nullopt;
  }
  // Measured from the location of the comparison market. Empty unless both ends are known.
  [[nodiscard]] std::optional<double> distance_km() const {
    const auto from = context.comparison().location;
    return from && location ? std::optional(catalogue::distance_km(*from, *location))
                            : std::nullopt;
  }
  /// Without an area of its own, the one that its listing names.
  [[nodiscard]] std::optional<std::string> area_name_or_listed() const {
    // The listing's area name is used only when the house has no area of its own and the market
    // shows it. Otherwise the label comes from the context, which is also asked when there is
    // neither area nor entry.
    const model::Hotel* entry = market_entry_of(house, context.inputs.market->houses());
    return !house.area && entry ? entry->area_name : context.area_label(house.area);
  }
};

// Writes a single row, for the priced house, so the table needs no primary key.
Result<> write_hotel(const Context& context, TableWriter<HouseRow>& table) {
  return table.write({context, context.inputs.house()});
}

// Takes in inactive houses too; the `active` column tells them apart.
Result<> write_houses(const Context& context, TableWriter<HouseRow>& table) {
  for (const HotelConfig& house : context.inputs.config.hotels)
    BV_TRY(table.write({context, house}));
  return {};
}

struct HouseNightRow {
  // A view into the string that `write_house_nights` holds, so a row must not be kept beyond the
  // turn of the loop that made it.
  std::string_view key;
  const OwnHouse& house;
  NightToPrice night;
  // Empty, like `total`, when the stock of the night is unknown, which is not the same as no free
  // room.
  std::optional<std::int64_t> available;
  std::optional<std::int64_t> total;
};

Result<> write_house_nights(const Context& context, TableWriter<HouseNightRow>& table) {
  for (const HotelConfig& house : context.inputs.config.hotels) {
    // Held in a local variable because the rows view it. The full key finds the house's data,
    // while the row carries only the short one.
    const std::string key = house.key();
    const OwnHouse& own = context.inputs.own_house(key);
    for (const NightToPrice night : context.nights) {
      // A class that the house does not offer gets no row at all. For a date priced as double and
      // triple, a house without triples has just the row for the double.
      if (!house.offers_class(night.room)) continue;
      HouseNightRow row{.key = short_key(key), .house = own, .night = night};
      // Without stock the row is still written, so the night's prices stay available to the rule.
      if (const auto stock = own.stock_on(night)) {
        row.available = stock->available;
        row.total = stock->total;
      }
      BV_TRY(table.write(row));
    }
  }
  return {};
}

// Units come from the priced house alone, hence no house key among the columns.
Result<> write_units(const Context& context, TableWriter<config::UnitConfig>& table) {
  for (const config::UnitConfig& unit : context.inputs.house().units) BV_TRY(table.write(unit));
  return {};
}

}  // namespace

// The room settings are spread over one column per class, so a rule reads them from the single row
// without a join. `area_name` falls back to the listing's name here, so it can be filled although
// `area` is empty.
TableSpec hotel_table() {
  using R = const HouseRow&;
  return declare<HouseRow>(
      {.name = "hotel"}, write_hotel,
      {
          {"key", [](R r) { return r.key(); }},
          {"name", [](R r) { return r.house.name; }},
          {"stars", [](R r) { return r.house.stars; }},
          {"area", [](R r) { return r.house.area; }},
          {"area_name", [](R r) { return r.area_name_or_listed(); }},
          {"market_id", [](R r) { return r.house.booking_id; }},
          {"city", [](R r) { return r.config.market.city.name; }},
          {"country", [](R r) { return r.config.market.city.country; }},
          {"currency",
           [](R r) { return market::currency_for_country(r.config.market.city.country); }},
          {"lat", [](R r) { return r.lat(); }},
          {"lon", [](R r) { return r.lon(); }},
          {"rooms_single", [](R r) { return r.house.rooms_of(kSingle); }},
          {"rooms_double", [](R r) { return r.house.rooms_of(kDouble); }},
          {"rooms_triple", [](R r) { return r.house.rooms_of(kTriple); }},
          {"floor_single", [](R r) { return r.room(kSingle).floor; }},
          {"floor_double", [](R r) { return r.room(kDouble).floor; }},
          {"floor_triple", [](R r) { return r.room(kTriple).floor; }},
          {"ceiling_single", [](R r) { return r.room(kSingle).ceiling; }},
          {"ceiling_double", [](R r) { return r.room(kDouble).ceiling; }},
          {"ceiling_triple", [](R r) { return r.room(kTriple).ceiling; }},
          {"standard_single", [](R r) { return if_set(r.room(kSingle).standard); }},
          {"standard_double", [](R r) { return if_set(r.room(kDouble).standard); }},
          {"standard_triple", [](R r) { return if_set(r.room(kTriple).standard); }},
          {"cost_single", [](R r) { return r.room(kSingle).variable_cost; }},
          {"cost_double", [](R r) { return r.room(kDouble).variable_cost; }},
          {"cost_triple", [](R r) { return r.room(kTriple).variable_cost; }},
          // Below a cent the setting counts as one, as it does where changes are judged.
          {"min_move", [](R r) { return std::max(r.config.pricing.min_move, 1_ct); }},
          {"max_move", [](R r) { return r.config.pricing.max_move; }},
          {"elasticity", [](R r) { return r.config.pricing.elasticity; }},
          {"horizon_days", [](R r) { return r.config.market.horizon_days; }},
          {"today", [](R r) { return r.context.inputs.today; }},
          {"hour", [](R r) { return r.context.inputs.hour; }},
          {"weekday_today", [](R r) { return r.context.inputs.today.iso_weekday(); }},
          {"rule_name", [](R r) { return config::strategy::strategy_title(r.house.strategy.sql); }},
      });
}

// One row for each configured house, the priced one marked by `is_me`, which compares full keys
// although the `key` column shows the short one. `area_name` follows the configured area only,
// without the fallback to the listing that `hotel` has.
TableSpec house_table() {
  using R = const HouseRow&;
  return declare<HouseRow>(
      {.name = "house", .primary_key = {"key"}}, write_houses,
      {
          {"key", [](R r) { return r.key(); }},
          {"name", [](R r) { return r.house.name; }},
          {"is_me", [](R r) { return r.house.key() == r.context.inputs.house().key(); }},
          {"active", [](R r) { return r.house.active; }},
          {"stars", [](R r) { return r.house.stars; }},
          {"area", [](R r) { return r.house.area; }},
          {"area_name", [](R r) { return r.context.area_label(r.house.area); }},
          {"market_id", [](R r) { return r.house.booking_id; }},
          {"rooms_single", [](R r) { return r.house.rooms_of(kSingle); }},
          {"rooms_double", [](R r) { return r.house.rooms_of(kDouble); }},
          {"rooms_triple", [](R r) { return r.house.rooms_of(kTriple); }},
          {"lat", [](R r) { return r.lat(); }},
          {"lon", [](R r) { return r.lon(); }},
          {"distance_km", [](R r) { return r.distance_km(); }},
      });
}

// `key` is the same short key as in `house`, so the two tables join on it. `ist` and `soll_prev`
// are looked up separately for the night, and `occupancy` is computed from the same two figures
// that the row shows as free and total rooms.
TableSpec house_night_table() {
  using R = const HouseNightRow&;
  return declare<HouseNightRow>(
      {.name = "house_night", .primary_key = {"key", "date", "room"}}, write_house_nights,
      {
          {"key", [](R r) { return r.key; }},
          {"date", [](R r) { return r.night.date; }},
          {"room", [](R r) { return r.night.room; }},
          {"ist", [](R r) { return r.house.price_on(r.night); }},
          {"soll_prev", [](R r) { return r.house.last_price_on(r.night); }},
          {"rooms_total", [](R r) { return r.total; }},
          {"rooms_free", [](R r) { return r.available; }},
          {"occupancy", [](R r) { return occupancy_of(r.available, r.total); }},
      });
}

// The columns hand on the unit's settings as configured; nothing is derived from the base price
// here. Only `percent` changes its type, to a double.
TableSpec unit_table() {
  using R = const config::UnitConfig&;
  return declare<config::UnitConfig>(
      {.name = "unit", .primary_key = {"id"}}, write_units,
      {
          {"id", [](R r) { return r.id; }},
          {"kind", [](R r) { return r.kind; }},
          {"name", [](R r) { return r.name; }},
          {"guests", [](R r) { return r.guests; }},
          {"count", [](R r) { return r.count; }},
          {"base", [](R r) { return r.base; }},
          {"percent", [](R r) { return static_cast<double>(r.percent); }},
          {"plus", [](R r) { return r.plus; }},
          {"floor", [](R r) { return r.floor; }},
          {"ceiling", [](R r) { return r.ceiling; }},
          {"category", [](R r) { return r.pms_category; }},
      });
}

}  // namespace belvora::engine::rule::situation
