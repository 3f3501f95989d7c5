#include "engine/rule/inputs.h"

#include <algorithm>

#include "util/lookup.h"

namespace belvora::engine::rule {

std::optional<Cents> OwnHouse::price_on(NightToPrice night) const {
  return util::value_in(prices, night);
}

std::optional<Cents> OwnHouse::last_price_on(NightToPrice night) const {
  return util::value_in(last_prices, night);
}

std::optional<Stock> OwnHouse::stock_on(NightToPrice night) const {
  const auto rooms = util::value_in(stock, night);
  return rooms && rooms->total > 0 ? rooms : std::nullopt;
}

const OwnHouse& SituationInputs::own_house(std::string_view key) const {
  static const OwnHouse kUnknown;
  const auto found = std::ranges::find(houses, key, &OwnHouse::key);
  return found == houses.end() ? kUnknown : *found;
}

ByNight<const model::MarketStat*> SituationInputs::city_stats() const {
  ByNight<const model::MarketStat*> rows;
  for (const model::MarketStat& row : stats) {
    if (row.scope == model::StatScope::city() && row.figures.n > 0) {
      // The first row for a night and class wins, as `try_emplace` leaves an existing entry alone.
      // The pointers lead into `stats`, whose rows must outlive the map.
      rows.try_emplace({row.stay_date, row.room_class}, &row);
    }
  }
  return rows;
}

const model::DemandSignal& SituationInputs::demand_on(Date night) const {
  static const model::DemandSignal kNeutral{.pressure = 0.5};
  const auto found = std::ranges::find(demand, night, &model::DemandSignal::stay_date);
  return found == demand.end() ? kNeutral : *found;
}

}  // namespace belvora::engine::rule
