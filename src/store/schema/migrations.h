#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "sqlite/connection.h"
#include "util/result.h"

namespace belvora::store::schema {

/// One step of the schema. A step that has shipped never changes: files out there have run it.
struct Migration {
  std::int64_t id;
  std::string_view name;
  std::string_view sql;
};

/// Every step, oldest first. Their SQL is in steps/.
std::span<const Migration> migrations();

/// Applies those of `steps` that the file has not recorded, each in one transaction with its
/// record. Steps that only a newer version knows are left alone.
Result<> migrate(sqlite::Connection& db, std::span<const Migration> steps);

}  // namespace belvora::store::schema
