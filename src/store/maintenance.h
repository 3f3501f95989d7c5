#pragma once

#include <cstdint>

#include "store/store.h"
#include "util/result.h"

/// Keeps the database's files small. Each call holds the writer's lock.
namespace belvora::store {

enum class Checkpoint {
  /// Copies what it can without waiting for readers.
  kPassive,
  /// Waits for readers and leaves the log empty.
  kTruncate,
};

/// Folds the write-ahead log into the file and lets SQLite refresh its statistics.
Result<> checkpoint(Store& store, Checkpoint mode);

/// Whether so much of so large a file is free that rewriting it pays.
constexpr bool is_bloated(std::int64_t pages, std::int64_t free_pages) {
  return pages >= 2048 && free_pages * 4 >= pages;
}

Result<> compact_if_bloated(Store& store);

}  // namespace belvora::store
