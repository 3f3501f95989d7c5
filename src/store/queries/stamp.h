#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sqlite/connection.h"

namespace belvora::store::queries {

/// Changes with every read of the market or the hotel system, every override, price set by hand and
/// calendar entry, and every stored pass.
struct DataStamp {
  /// Of the newest run, whatever became of it.
  std::optional<std::int64_t> snapshot_id;
  std::string text;

  bool operator==(const DataStamp&) const = default;
};

Result<DataStamp> data_stamp(sqlite::Connection& db);

}  // namespace belvora::store::queries
