/*
 * Keeps the town's double-room offers ordered by night and price, so that a night is found by
 * binary search. The constructor filters, sorts and only then numbers the houses, because
 * `house_of_row_` matches `rows_` by position.
 */
#include "engine/rule/town_market.h"

#include <algorithm>
#include <unordered_map>

namespace belvora::engine::rule {

using model::MarketRow;

TownMarket::TownMarket(std::vector<MarketRow> rows) : rows_(std::move(rows)) {
  std::erase_if(rows_, [](const MarketRow& row) { return row.room_class != RoomClass::kDouble; });
  const auto order = [](const MarketRow& row) { return std::pair(row.stay_date, row.price); };
  // Ties in price do not count as disorder here. The hotel's id settles them only when a sort is
  // needed.
  if (!std::ranges::is_sorted(rows_, {}, order)) {
    std::ranges::sort(rows_, {},
                      [&](const MarketRow& row) { return std::pair(order(row), row.hotel->id); });
  }

  std::unordered_map<const model::Hotel*, std::uint32_t> places;
  house_of_row_.reserve(rows_.size());
  for (const MarketRow& row : rows_) {
    // Rows of houses A, B, A give the places 0, 1, 0. Houses are told apart by address, not by id.
    const auto [place, is_new] =
        places.try_emplace(row.hotel.get(), static_cast<std::uint32_t>(houses_.size()));
    if (is_new) houses_.push_back(row.hotel.get());
    house_of_row_.push_back(place->second);
  }
}

std::span<const MarketRow> TownMarket::on(Date night) const {
  return {std::ranges::lower_bound(rows_, night, {}, &MarketRow::stay_date),
          std::ranges::upper_bound(rows_, night, {}, &MarketRow::stay_date)};
}

}  // namespace belvora::engine::rule
