#pragma once

#include <cstddef>
#include <span>

#include "pms/adapter.h"
#include "pms/link/link.h"
#include "util/clock.h"

namespace belvora::store {
class Store;
}

/// Keeps what the hotel system holds for a house in the store, where the pricing pass and the
/// interface find it. Every call blocks and is one transaction.
namespace belvora::pms {

/// Makes the class prices among `prices` the house's IST from `from` through `last`, so that a
/// night without one loses its old price. Gives how many were stored.
Result<std::size_t> store_ist(store::Store& store, const config::HotelConfig& hotel,
                              std::span<const NightPrice> prices, Date from, Date last,
                              UtcTime read_at);

Result<> forget_ist(store::Store& store, const config::HotelConfig& hotel);

/// Stores the free rooms per night and room class, and the booking pace. Gives the number of rows.
Result<std::size_t> store_stock(store::Store& store, const config::HotelConfig& hotel,
                                std::span<const NightStock> stock, UtcTime read_at);

/// Stores the free rooms of the units that have a category.
Result<> store_unit_stock(store::Store& store, const config::HotelConfig& hotel,
                          const link::Link& link, const Grid& grid, UtcTime read_at);

}  // namespace belvora::pms
