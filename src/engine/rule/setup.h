#pragma once

#include <optional>
#include <span>

#include "config/config.h"
#include "market/town.h"
#include "model/comparison_market.h"
#include "model/filter.h"
#include "model/property_setup.h"

/// Whom a house compares itself with, from its rule's header and its settings.
namespace belvora::engine::rule {

model::PropertySetup property_setup(const config::HotelConfig& house, const market::Town& town);

/// `settings` as `house` sees them.
model::EffectiveConfig property_config(const config::Config& settings,
                                       const config::HotelConfig& house, const market::Town& town);

/// What must be read to know the house's comparison market: its kinds, and its areas unless it
/// also has a radius.
model::Filter comparison_filter(const model::EffectiveConfig& config);

/// What must be read to know the town: the market's own kinds, in every area.
model::Filter town_filter(const config::MarketConfig& market);

/// The house's own entry among `houses`; null when the market does not show it.
const model::Hotel* market_entry_of(const config::HotelConfig& house,
                                    std::span<const model::Hotel* const> houses);

/// Where the town has learned the house to be, else where its entry among `houses` lies.
std::optional<model::Location> location_of(const config::HotelConfig& house,
                                           const market::Town& town,
                                           std::span<const model::Hotel* const> houses);

/// `houses` are those that the market shows, the own ones among them. Empty `header_kinds` mean
/// every kind.
model::ComparisonMarket comparison_market(const model::EffectiveConfig& config,
                                          const market::Town& town,
                                          std::span<const model::Hotel* const> houses);

}  // namespace belvora::engine::rule
