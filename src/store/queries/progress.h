#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/app_status.h"
#include "sqlite/connection.h"

/// How the collections have fared, for display.
namespace belvora::store::queries {

/// When the newest usable run ended, or began while it is still under way.
Result<std::optional<std::string>> last_update_time(sqlite::Connection& db);

/// By name. The success rate is that of a source's last 20 runs, else that of all its requests.
Result<std::vector<model::SourceHealth>> source_health(sqlite::Connection& db);

/// How many of the nights `from` to `to` were read for `guests` at or after `since`.
Result<std::int64_t> nights_checked_since(sqlite::Connection& db, Date from, Date to, int guests,
                                          UtcTime since);

/// When each of the nights `from` to `to` was last read with success.
Result<std::map<Date, UtcTime>> last_checks(sqlite::Connection& db, Date from, Date to);

}  // namespace belvora::store::queries
