#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "config/city.h"
#include "holidays/region.h"
#include "json/fields.h"
#include "util/clock.h"

namespace belvora::store {
class Store;
}

namespace belvora::holidays {

/// What a refresh found, in days, and what went wrong.
struct SyncReport {
  Resolved region;
  std::uint64_t builtin = 0;
  /// The service whose answer was used.
  std::optional<std::string> online;
  std::uint64_t online_public = 0;
  std::uint64_t online_school = 0;
  std::vector<std::string> errors;

  static constexpr auto fields() {
    using json::field;
    using R = SyncReport;
    return json::record("SyncReport", field("region", &R::region), field("builtin", &R::builtin),
                        field("online", &R::online), field("online_public", &R::online_public),
                        field("online_school", &R::online_school), field("errors", &R::errors));
  }
};

/// Keeps the stored demand calendar current, from last year to two years ahead. Start-up builds
/// one. Its calls block, and any thread may make them; one that is stopped leaves the refresh due.
struct Calendar {
  store::Store& store;
  const util::Clock& clock;
  std::string openholidays_url;
  std::string nager_url;

  /// Never fails as a whole: every problem stands in the report.
  SyncReport refresh_calendar(const config::City& city, const Resolved& region,
                              const std::stop_token& stop = {}) const;

  /// Refreshes the configured region, unless that was done within the last day.
  std::optional<SyncReport> calendar_task(const config::Config& config,
                                          const std::stop_token& stop = {}) const;
};

}  // namespace belvora::holidays
