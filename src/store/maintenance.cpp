/*
 * Runs SQLite's own upkeep on the writer connection, either a checkpoint of the log or a full
 * rewrite of the file.
 */
#include "store/maintenance.h"

#include "logging/log.h"

namespace belvora::store {

Result<> checkpoint(Store& store, Checkpoint mode) {
  const auto db = store.lock_writer();
  // First, since it writes to the log.
  if (const auto optimized = db->execute_batch("PRAGMA optimize;"); !optimized) {
    BV_DEBUG("PRAGMA optimize failed; harmless", {"error", optimized.error()});
  }
  const auto sql = fmt::format("PRAGMA wal_checkpoint({});",
                               mode == Checkpoint::kPassive ? "PASSIVE" : "TRUNCATE");
  BV_TRY(db->execute_batch(sql), "checkpointing the write-ahead log");
  return {};
}

Result<> compact_if_bloated(Store& store) {
  const auto db = store.lock_writer();
  const auto pages = BV_TRY(db->one<std::int64_t>("PRAGMA page_count"), "reading page_count");
  const auto free_pages =
      BV_TRY(db->one<std::int64_t>("PRAGMA freelist_count"), "reading freelist_count");
  // With 4096 pages, 1024 free ones pass and 1023 do not. Passing also means at least 2048 pages,
  // so the division below cannot be by zero.
  if (!is_bloated(pages, free_pages)) return {};

  const auto fraction =
      fmt::format("{:.1f}%", 100.0 * static_cast<double>(free_pages) / static_cast<double>(pages));
  BV_INFO("compacting database", {"page_count", pages}, {"freelist", free_pages},
          {"fraction", logging::Display{fraction}});
  // SQLite refuses VACUUM inside a transaction, so none may be open on this connection.
  BV_TRY(db->execute_batch("VACUUM;"), "running VACUUM");
  return {};
}

}  // namespace belvora::store
