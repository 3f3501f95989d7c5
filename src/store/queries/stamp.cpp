/*
 * Condenses the state of the store into one comparable value, read in a single query, so that a
 * caller can tell by comparing two stamps whether to load again.
 */
#include "store/queries/stamp.h"

namespace belvora::store::queries {
namespace {

// Most parts pair a row count with the newest time, as a delete may leave the time alone and a
// rewrite the count. Each coalesce is needed because one NULL would turn the whole joined text
// into NULL.
constexpr std::string_view kStamp = R"(
    SELECT (SELECT max(id) FROM snapshot),
      (SELECT count(*) || ':' || coalesce(max(fetched_at), '') FROM fetch_cache) || '|' ||
      (SELECT count(*) || ':' || coalesce(max(read_at), '') FROM inventory_current) || '|' ||
      (SELECT count(*) || ':' || coalesce(max(read_at), '') FROM pms_price_current) || '|' ||
      (SELECT count(*) || ':' || coalesce(max(set_at), '') FROM own_rate_override) || '|' ||
      coalesce((SELECT value FROM kv WHERE key = 'manual_prices'), '') || '|' ||
      (SELECT count(*) FROM event_day) || '|' ||
      (SELECT count(*) || ':' || coalesce(max(read_at), '') FROM inventory_pace) || '|' ||
      (SELECT count(*) || ':' || coalesce(max(read_date), '') FROM night_digest) || '|' ||
      (SELECT count(*) || ':' || coalesce(max(computed_at), '') FROM recommendation))";

}  // namespace

Result<DataStamp> data_stamp(sqlite::Connection& db) {
  return BV_TRY(db.one<DataStamp>(kStamp), "stamping the data");
}

}  // namespace belvora::store::queries
