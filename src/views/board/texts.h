#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "views/board/night.h"

/// The German texts that the board composes itself.
namespace belvora::views::board {

/// Sets the `signal` of each night whose market is much dearer or fuller than is usual for its
/// weekday among `days`.
void add_market_notes(std::span<BoardDay> days, std::string_view city_label);

/// "Doppelzimmer − 10 % + € 12,50".
std::string unit_rule_de(const config::UnitConfig& unit);

/// "ein Doppelbett oder zwei Einzelbetten, nach Wunsch"; none without a layout.
std::optional<std::string> beds_de(std::span<const config::BedLayout> layouts);

}  // namespace belvora::views::board
