#pragma once

#include <string>
#include <vector>

#include "pms/adapter.h"
#include "pms/report.h"

/// The decisions around writing one house's prices.
namespace belvora::pms {

/// `change` as it would be sent: in whole euros, with the price that `grid` shows as its `from`,
/// and judged again.
Change ready_to_send(Change change, const Grid& grid, const config::HotelConfig& hotel,
                     const config::PmsConfig& limits);

NightPrice item_of(const Change& change);

/// Enters into `report` what became of the changes that were sent.
void record_outcome(const std::vector<Change>& sent, const WriteOutcome& outcome, Report& report);

/// For the user: the classes and units that the hotel system has no rate for.
std::vector<std::string> missing_rate_notes(const std::vector<Change>& sent,
                                            const WriteOutcome& outcome);

}  // namespace belvora::pms
