#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/shared_parts.h"
#include "sqlite/connection.h"

/// The store's copy of the settings that all computers of the client share.
namespace belvora::store::queries {

/// The sync state as it was last written; none before that.
Result<std::optional<std::string>> shared_settings_doc(sqlite::Connection& db);

Result<model::SharedParts> read_shared_parts(sqlite::Connection& db);

/// Writes the sync state and, when given, replaces the parts, in one transaction. An own event
/// takes over a calendar entry of the same night and label.
Result<> write_shared_parts(sqlite::Connection& db, std::string_view state,
                            const std::optional<model::SharedParts>& parts);

/// By name, ASCII case aside.
Result<std::vector<model::OfferTemplate>> offer_templates(sqlite::Connection& db);

/// In their stored order. A list that cannot be read is logged and counts as empty.
Result<std::vector<model::ManualPrice>> read_manual_prices(sqlite::Connection& db);

}  // namespace belvora::store::queries
