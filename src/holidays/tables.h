#pragma once

#include <span>
#include <string_view>

#include "holidays/date_rule.h"

namespace belvora::holidays {

/// A public holiday, or an event that fills a town.
struct Occasion {
  std::string_view name;
  DateRule first_day;
  double impact;
  /// Region codes, or what follows their hyphen, between blanks. Empty for everywhere.
  std::string_view regions = {};
  int days = 1;
};

/// Austria's for a country without a table of its own.
std::span<const Occasion> public_holidays(std::string_view country);
std::span<const Occasion> town_events();

}  // namespace belvora::holidays
