#pragma once

#include <map>

#include "model/market_stat.h"
#include "model/recommendation.h"
#include "model/room_night.h"

namespace belvora::model {

/// The newest pass's results for one scope, arranged for the board and the price calendar.
struct MarketView {
  ByRoomNight<PricePosition> positions;
  ByRoomNight<Recommendation> recommendations;
  std::map<Date, DemandSignal> demand;
  ByRoomNight<Cents> overrides;
  ByRoomNight<Cents> own_rates;
};

}  // namespace belvora::model
