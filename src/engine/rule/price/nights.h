#pragma once

#include <optional>
#include <vector>

#include "engine/rule/inputs.h"

namespace belvora::engine::rule::price {

/// The priced classes that the house sells: single, double, triple, in this order.
std::vector<RoomClass> offered_classes(const config::HotelConfig& house);

/// What the price ladder measures by: the first of double, triple and single that the house sells.
std::optional<RoomClass> reference_class(const config::HotelConfig& house);

/// Every class that the house sells on every night from today on; within a night, the reference
/// class comes first.
std::vector<NightToPrice> nights_to_price(const SituationInputs& inputs);

}  // namespace belvora::engine::rule::price
