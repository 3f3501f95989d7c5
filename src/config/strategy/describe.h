#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "config/city.h"
#include "config/strategy/header.h"
#include "model/property_setup.h"
#include "model/town_area.h"

/// A rule's header in German words.
namespace belvora::config::strategy {

/// The area's German name, else its name; "Lage" and the id for one that the town does not have.
std::string area_label(std::uint32_t id, std::span<const model::TownArea> town_areas);

/// "07. Neubau & 08. Josefstadt oder Umkreis 1,5 km"; "ganz Wien" without areas or a radius (0).
std::string describe_place(std::span<const std::uint32_t> area_ids, std::uint32_t radius_m,
                           const City& city, std::span<const model::TownArea> town_areas);
std::string describe_place(const model::PropertySetup& setup, const market::Town& town);

/// "3★, 4★ und ohne Sterne".
std::string describe_stars(std::span<const std::uint8_t> classes, bool unrated);
/// "Hotels, Pensionen und B&Bs".
std::string describe_kinds(std::span<const std::int64_t> kinds);
/// "Mindest- und Höchstpreis · Schrittgrenze".
std::string describe_guards(const RuleHeader& header);

/// "2" or "1,5": at most one decimal.
std::string format_decimal_de(double number);

}  // namespace belvora::config::strategy
