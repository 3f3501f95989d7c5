/*
 * Passes what was read from the hotel system on to the store: prices per room class, and
 * availability per class and per unit. The rows are prepared in memory first, and the writer is
 * locked only for the single query that takes them. Rows are filed under the hotel's key.
 */
#include "pms/holdings.h"

#include <algorithm>
#include <map>
#include <vector>

#include "pms/plan.h"
#include "store/queries/holdings.h"
#include "store/store.h"

namespace belvora::pms {

namespace queries = store::queries;

// Keeps only positive prices of priced classes; prices of single units are left out. The query
// runs even without rows, so the range from `from` to `last` is passed on in that case too.
// Returns the number of rows kept.
Result<std::size_t> store_ist(store::Store& store, const config::HotelConfig& hotel,
                              std::span<const NightPrice> prices, Date from, Date last,
                              UtcTime read_at) {
  const std::string key = hotel.key();
  std::vector<model::KeyedPrice> rows;
  for (const NightPrice& cell : prices) {
    if (!cell.unit && config::is_priced(cell.room_class) && cell.price > 0_ct) {
      rows.push_back({key, cell.night, cell.room_class, cell.price});
    }
  }
  BV_TRY(queries::replace_pms_prices(*store.lock_writer(), key, from, last, rows, read_at),
         "storing what {} charges", hotel.name);
  return rows.size();
}

Result<> forget_ist(store::Store& store, const config::HotelConfig& hotel) {
  BV_TRY(queries::forget_pms_prices(*store.lock_writer(), hotel.key()),
         "forgetting what {} charged", hotel.name);
  return {};
}

Result<std::size_t> store_stock(store::Store& store, const config::HotelConfig& hotel,
                                std::span<const NightStock> stock, UtcTime read_at) {
  std::map<std::pair<Date, RoomClass>, std::int64_t> free;
  // The hotel system does not say how many rooms there are, but no fewer than were ever free.
  std::map<RoomClass, std::int64_t> most_free;
  for (const auto& [night, rooms, room_class] : stock) {
    if (!config::is_priced(room_class)) continue;
    // Several categories can share a class, so their counts add up: 3 and 2 free on one night make
    // 5. As no count is below 0, the sum only grows and the running maximum ends at the highest
    // nightly sum.
    auto& sum = free[{night, room_class}];
    sum = util::saturating_add(sum, std::max<std::int64_t>(rooms, 0));
    most_free[room_class] = std::max(most_free[room_class], sum);
  }

  const std::string key = hotel.key();
  std::vector<model::InventoryRow> rows;
  for (const auto& [cell, available] : free) {
    const auto& [night, room_class] = cell;
    // Needs `most_free` over all nights, hence the second loop. With 4 rooms configured and 5 once
    // free, the total is 5. It is at least 1 and never less than `available`.
    const auto total =
        std::max<std::int64_t>({hotel.rooms_of(room_class), most_free[room_class], 1});
    rows.push_back({key, night, room_class, available, total, read_at});
  }
  BV_TRY(queries::write_inventory(*store.lock_writer(), rows), "storing the availability of {}",
         hotel.name);
  return rows.size();
}

Result<> store_unit_stock(store::Store& store, const config::HotelConfig& hotel,
                          const link::Link& link, const Grid& grid, UtcTime read_at) {
  std::vector<queries::UnitInventoryRow> rows;
  for (const config::UnitConfig& unit : hotel.units) {
    // Both sides of the comparison below use `category_key`, so they match in the same spelling. A
    // unit without a category is skipped and gets no rows.
    const std::string category = category_key(unit_category(unit, &link));
    if (category.empty()) continue;
    for (const auto& [cell, available] : grid.free) {
      if (cell.first == category) rows.push_back({cell.second, unit.id, available});
    }
  }
  return queries::write_unit_inventory(*store.lock_writer(), hotel.key(), rows, read_at);
}

}  // namespace belvora::pms
