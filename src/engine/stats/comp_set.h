#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/hotel.h"
#include "model/property_setup.h"

namespace belvora::engine::stats {

/// The market keys of the comparison set: those that the settings name, else the houses most like
/// the own one, from as near as enough are found. May be empty. `config` comes from
/// `rule::property_config` for the settings' primary house.
std::vector<std::string> select_comp_set(std::span<const model::Hotel> hotels,
                                         const model::EffectiveConfig& config);

}  // namespace belvora::engine::stats
