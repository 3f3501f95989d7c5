#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "engine/context.h"
#include "engine/rule/inputs.h"
#include "model/hand_prices.h"
#include "store/queries/stamp.h"
#include "util/result.h"

namespace belvora::engine {

/// Inputs that were gathered under an equal stamp are still current.
struct InputStamp {
  store::queries::DataStamp data;
  Date today;
  std::uint16_t horizon_days = 0;
  /// Each configured house's key, and whether it is active.
  std::vector<std::pair<std::string, bool>> houses;

  bool operator==(const InputStamp&) const = default;
};

/// What only an active house's own rule reads.
struct HouseHistory {
  pricing::BookingCurve curve = pricing::kDefaultCurve;
  std::vector<model::PaceRow> pace_ahead;
  std::vector<model::DigestRow> digests;
};

/// Everything that a computation of prices reads from the store, as it stood at one moment.
struct PassInputs {
  /// None when it could not be read.
  std::optional<InputStamp> stamp;
  /// The one that is priced; 0 for none.
  std::int64_t snapshot_id = 0;
  Date today;
  /// Ascending and never empty.
  std::vector<Date> nights;
  std::shared_ptr<const rule::TownMarket> market;
  /// The nights that have offers, but none from this snapshot.
  std::size_t stale_nights = 0;
  /// The town's figures as the pass on the snapshot before stored them.
  std::vector<model::MarketStat> previous_stats;
  std::vector<model::CalendarDay> calendar;
  /// The strongest calendar entry of each night that has one.
  std::vector<model::CalendarDay> events;
  /// The reads for two guests, and those of them that are still current.
  std::vector<model::LedgerRead> all_reads;
  std::vector<model::LedgerRead> fresh_reads;
  /// Every configured house, active or not.
  std::vector<rule::OwnHouse> houses;
  /// The current prices in `houses`, each with its origin.
  std::vector<model::OwnRate> own_rates;
  /// By house key.
  std::map<std::string, HouseHistory> histories;
  model::HandPrices hand_prices;

  /// Each offer stands for every priced room class.
  [[nodiscard]] std::size_t effective_rates() const {
    return market->rows().size() * config::kPricedClasses.size();
  }
};

/// For the horizon, every later night that the market holds and `extra_nights`, whose built-in
/// calendar it stores first. Only the market must be readable: any other read that fails is logged
/// and counts as empty.
Result<PassInputs> gather_inputs(const Context& context, const config::Config& settings,
                                 std::int64_t snapshot_id, std::span<const Date> extra_nights = {});

/// Cheap enough to ask for every second.
Result<InputStamp> read_stamped_inputs(const Context& context, const config::Config& settings);

/// The newest usable collection run.
Result<std::optional<std::int64_t>> latest_snapshot(const Context& context);

}  // namespace belvora::engine
