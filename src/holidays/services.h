#pragma once

#include <stop_token>
#include <string>
#include <vector>

#include "model/calendar.h"
#include "util/result.h"

/// The holiday services. Each call blocks, asks once per year, and gives all years or an error.
namespace belvora::holidays {

struct Question {
  /// In capitals.
  std::string country;
  std::string region_code;
  int first_year = 0;
  int last_year = 0;
  std::stop_token stop;

  [[nodiscard]] bool names_subdivision() const { return region_code.contains('-'); }
};

using Days = std::vector<model::CalendarEntry>;

/// From OpenHolidays.
Result<Days> read_public_holidays(const std::string& base_url, const Question& question);
Result<Days> read_school_holidays(const std::string& base_url, const Question& question);

/// From Nager.Date, which knows no school holidays.
Result<Days> read_fallback_holidays(const std::string& base_url, const Question& question);

}  // namespace belvora::holidays
