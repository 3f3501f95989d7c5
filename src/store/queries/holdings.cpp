/*
 * Stores the latest prices and free rooms that the hotel system reports, one row per house, night
 * and room class or unit, where a new reading overwrites the old one. Prices are replaced span by
 * span, while stock is only updated row by row. Each room reading also feeds a second table that
 * keeps, for each point of the booking curve, the reading taken closest to it.
 */
#include "store/queries/holdings.h"

#include "pricing/curve.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

constexpr std::string_view kClearPrices =
    "DELETE FROM pms_price_current WHERE property_key = ?1 AND stay_date BETWEEN ?2 AND ?3";

// The time of reading is the first parameter because each() gets it once for the whole batch; the
// others come from the row, in the order of its fields.
constexpr Insert kWritePrice{R"(
    INSERT INTO pms_price_current (read_at, property_key, stay_date, room_class, price)
    VALUES (?1, ?2, ?3, ?4, ?5)
    ON CONFLICT (property_key, stay_date, room_class)
    DO UPDATE SET price = excluded.price, read_at = excluded.read_at)",
                             "preparing the IST upsert", "writing the IST"};

constexpr Insert kWriteInventory{R"(
    INSERT INTO inventory_current (property_key, stay_date, room_class, available, total, read_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6)
    ON CONFLICT (property_key, stay_date, room_class)
    DO UPDATE SET available = excluded.available, total = excluded.total,
      read_at = excluded.read_at)",
                                 "preparing inventory upsert", "writing current inventory"};

// For a point of 30, a stored lead of 33 is 3 days off: a new reading at 28 replaces it, one at 34
// does not. An equal distance replaces too, so a second reading on the same day refreshes the row.
constexpr std::string_view kWritePace = R"(
    INSERT INTO inventory_pace (
      point, lead, property_key, stay_date, room_class, available, total, read_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)
    ON CONFLICT (property_key, stay_date, room_class, point)
    DO UPDATE SET lead = excluded.lead, available = excluded.available, total = excluded.total,
      read_at = excluded.read_at
    WHERE abs(excluded.lead - excluded.point) <= abs(inventory_pace.lead - inventory_pace.point))";

constexpr std::string_view kWriteUnitInventory = R"(
    INSERT INTO unit_inventory_current (property_key, read_at, stay_date, unit_id, available)
    VALUES (?1, ?2, ?3, ?4, ?5)
    ON CONFLICT (property_key, stay_date, unit_id)
    DO UPDATE SET available = excluded.available, read_at = excluded.read_at)";

constexpr Select kUnitInventory{R"(
    SELECT stay_date, unit_id, available FROM unit_inventory_current
    WHERE property_key = ?1 AND stay_date BETWEEN ?2 AND ?3)",
                                "preparing the unit stock", "reading the unit stock",
                                "collecting the unit stock"};

}  // namespace

Result<> replace_pms_prices(Connection& db, std::string_view property_key, Date from, Date last,
                            std::span<const model::KeyedPrice> prices, UtcTime read_at) {
  return with_tx(db, [&]() -> Result<> {
    // Nights and classes that are missing from the new prices must vanish, which an upsert alone
    // would not do. Empty prices therefore just clear the span. A price outside the span is still
    // written.
    BV_TRY(db.run(kClearPrices, property_key, from, last), "clearing the span of the reading");
    return kWritePrice.each(db, prices, read_at);
  });
}

Result<> forget_pms_prices(Connection& db, std::string_view property_key) {
  BV_TRY(db.run("DELETE FROM pms_price_current WHERE property_key = ?1", property_key),
         "forgetting a house's IST");
  return {};
}

Result<> write_inventory(Connection& db, std::span<const model::InventoryRow> rows) {
  return with_tx(db, [&]() -> Result<> {
    // Stored rows that the reading does not mention stay as they are.
    BV_TRY(kWriteInventory.each(db, rows));
    auto pace = BV_TRY(db.prepare_cached(kWritePace), "preparing booking pace upsert");
    for (const model::InventoryRow& row : rows) {
      // The lead counts days from the UTC date of the reading: one taken on 1 March at 23:30 UTC
      // for the night of 31 March has a lead of 30. It is negative for a night already past.
      const std::int64_t lead = row.stay_date - util::in_utc(row.read_at).date;
      // The point is the day count of the curve's entry for this lead. Point and lead fill the
      // first two parameters and the row fills the rest.
      BV_TRY(pace.run(pricing::default_share_at(lead).days, lead, row), "writing the booking pace");
    }
    return {};
  });
}

Result<> write_unit_inventory(Connection& db, std::string_view property_key,
                              std::span<const UnitInventoryRow> rows, UtcTime read_at) {
  return with_tx(db, [&]() -> Result<> {
    auto upsert = BV_TRY(db.prepare_cached(kWriteUnitInventory), "preparing unit inventory upsert");
    for (const UnitInventoryRow& row : rows) BV_TRY(upsert.run(property_key, read_at, row));
    return {};
  });
}

Result<std::vector<UnitInventoryRow>> unit_inventory(Connection& db, std::string_view property_key,
                                                     Date from, Date to) {
  return kUnitInventory.all<UnitInventoryRow>(db, property_key, from, to);
}

}  // namespace belvora::store::queries
