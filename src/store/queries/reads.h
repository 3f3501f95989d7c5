#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "model/filter.h"
#include "model/observation.h"
#include "sqlite/connection.h"
#include "util/clock.h"

/// What a collection writes for each read of the booking site. Each call is one transaction.
namespace belvora::store::queries {

/// Which read it was.
struct ReadKey {
  std::string_view source;
  Date night;
  std::uint8_t guests = 2;
  model::Filter houses;
};

/// Stores the reads of one run in the town `city`. A house is written the first time that the run
/// sees it, not with every night.
class ReadWriter {
 public:
  ReadWriter(std::int64_t snapshot_id, std::string city)
      : snapshot_id_(snapshot_id), city_(std::move(city)) {}

  /// Stores the houses and prices of a read that went through, and enters it into the ledger, the
  /// night's check and the source's health. Gives the number of prices stored.
  Result<std::int64_t> store_read(sqlite::Connection& db, const ReadKey& key,
                                  const model::ReadResult& read, UtcTime read_at);

  [[nodiscard]] std::int64_t snapshot_id() const { return snapshot_id_; }

 private:
  Result<std::int64_t> hotel_id(sqlite::Connection& db, const model::Observation& seen,
                                UtcTime read_at);

  std::int64_t snapshot_id_;
  std::string city_;
  std::unordered_map<std::string, std::int64_t> hotel_ids_;
};

/// Leaves the prices as they are, and so the ledger's word for an earlier read of them.
Result<> record_failed_read(sqlite::Connection& db, const ReadKey& key, std::string_view error,
                            UtcTime now);

/// For a failure that belongs to no one read.
Result<> record_source_failure(sqlite::Connection& db, std::string_view source,
                               std::string_view error);

}  // namespace belvora::store::queries
