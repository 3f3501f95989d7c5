#pragma once

#include <cstdint>

#include "sqlite/connection.h"
#include "util/clock.h"
#include "util/date.h"

namespace belvora::store::queries {

/// How long the digest of each day is kept, and that of a night's day of arrival.
inline constexpr std::int64_t kDailyDigestDays = 60;
inline constexpr std::int64_t kClosedNightDays = 400;

/// Deletes, in one transaction, what is no longer true or of use: past nights, old digests, pace
/// from before the curve's window, all but the newest 50 runs, and houses not listed for 90 days.
Result<> keep_small(sqlite::Connection& db, UtcTime now, std::int64_t curve_window_days);

/// Deletes the market, its reads and all results of the nights after `after` up to and including
/// `up_to`. Gives the number of market prices deleted.
Result<std::int64_t> forget_beyond_horizon(sqlite::Connection& db, Date after, Date up_to);

/// Deletes every market price and read. Gives the number of prices.
Result<std::int64_t> clear_market(sqlite::Connection& db);

/// The first night that the booking curve learns from.
Date curve_window_start(Date today, std::int64_t curve_window_days);

}  // namespace belvora::store::queries
