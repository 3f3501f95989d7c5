/*
 * Reads and upserts single text values by key, so writing an existing key replaces its value.
 */
#include "store/queries/kv.h"

#include "store/queries/statements.h"

namespace belvora::store::queries {

// An absent key is a success that holds none; only a failed query is an error.
Result<std::optional<std::string>> kv_get(Connection& db, std::string_view key) {
  return BV_TRY(db.first<std::string>("SELECT value FROM kv WHERE key = ?1", key),
                "reading kv entry {}", key);
}

Result<> kv_set(Connection& db, std::string_view key, std::string_view value) {
  constexpr std::string_view kUpsert = R"(
      INSERT INTO kv (key, value) VALUES (?1, ?2)
      ON CONFLICT (key) DO UPDATE SET value = excluded.value)";
  BV_TRY(db.run(kUpsert, key, value), "writing kv entry {}", key);
  return {};
}

}  // namespace belvora::store::queries
