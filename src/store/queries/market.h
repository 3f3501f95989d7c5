#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/sections.h"
#include "model/filter.h"
#include "model/market_row.h"
#include "model/observation.h"
#include "model/reads.h"
#include "sqlite/connection.h"

/// The market's current prices and the ledger of the reads behind them. Spans include both ends.
namespace belvora::store::queries {

/// One answered read of the booking site.
struct ReadSlice {
  Date night;
  /// The class searched.
  RoomClass room_class = RoomClass::kDouble;
  model::Filter houses;
  /// The walk through the site's list reached its end.
  bool complete = false;
  /// The dearest price that it listed.
  std::optional<Cents> frontier;
  /// Each observation with the id of its house.
  std::vector<std::pair<std::int64_t, model::Observation>> rows;
};

/// Replaces what the market held for the read's night, class, source and houses, as far as the read
/// can vouch for it: one that was cut off keeps the sold-out rows and those beyond its frontier.
/// Gives the number of rows stored. Runs in the caller's transaction, if there is one.
Result<std::int64_t> replace_market_read(sqlite::Connection& db, const ReadSlice& slice,
                                         std::string_view source, std::int64_t snapshot_id,
                                         UtcTime read_at);

/// By night, room class and price.
Result<std::vector<model::MarketRow>> market_rate_rows(sqlite::Connection& db, Date from, Date to);

/// The first 500 nights from `from` on that have market prices.
Result<std::vector<Date>> priced_dates(sqlite::Connection& db, Date from);

struct OffersOfKind {
  Date from;
  Date to;
  /// The class searched and the room that was offered for it.
  RoomClass room_class = RoomClass::kDouble;
  RoomClass offer = RoomClass::kDouble;
  /// The market key of the house that asks.
  std::optional<std::string> left_out;
};

/// The nights and prices of such offers that can be booked, from houses that lie where the house
/// with these market settings compares itself.
Result<std::vector<std::pair<Date, Cents>>> offers_of_kind(sqlite::Connection& db,
                                                           const OffersOfKind& request,
                                                           const config::MarketConfig& market);

/// The successful reads, in no order. One whose time cannot be read counts as made in 1970.
Result<std::vector<model::LedgerRead>> reads_ledger(sqlite::Connection& db, Date from, Date to);

/// The nights and numbers of guests whose last look failed, with the most failures in a row of
/// their reads, in no order. One whose time cannot be read is left out.
Result<std::vector<model::FailingRead>> failing_reads(sqlite::Connection& db, Date from, Date to);

}  // namespace belvora::store::queries
