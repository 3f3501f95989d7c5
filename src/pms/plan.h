#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "pms/link/link.h"
#include "pms/report.h"

namespace belvora::store {
class Store;
}

namespace belvora::pms {

/// What a transfer would send, going by the store alone.
struct Plan {
  UtcTime generated_at;
  Date from;
  Date to;
  /// Both by night, house, class before unit, class text and unit id.
  std::vector<Change> changes;
  std::vector<Change> blocked;
  /// The names of the active hotels that have no way to the hotel system.
  std::vector<std::string> unconnected;

  static constexpr auto fields() {
    return json::record(
        "Plan", json::field("generated_at", &Plan::generated_at), json::field("from", &Plan::from),
        json::field("to", &Plan::to), json::field("changes", &Plan::changes),
        json::field("blocked", &Plan::blocked), json::field("unconnected", &Plan::unconnected));
  }
};

/// From the newest pricing pass, the prices set by hand and the stored links: only nights that the
/// rule or a hand priced get a change, a unit's included. Blocks, and writes nothing.
Result<Plan> plan_changes(store::Store& store, const config::Config& config,
                          const util::Clock& clock);

/// None when the price may be sent. A price set by hand, and a unit's, only has to be plausible.
std::optional<Verdict> judge_hand_price(Cents price);

/// A rule's price must also keep within the hotel's band and the largest step from `current`.
std::optional<Verdict> judge_change(Cents price, std::optional<Cents> current, RoomClass room_class,
                                    const config::HotelConfig& hotel,
                                    const config::PmsConfig& limits);

/// The category that gets the unit's price: the linked one, or without a usable link the one that
/// the settings name. Empty when there is none. `link` may be null.
std::string unit_category(const config::UnitConfig& unit, const link::Link* link);

}  // namespace belvora::pms
