/*
 * Records the outcome of each read of the booking site. For a read that went through, ReadWriter
 * first makes sure that each house has an id, then hands the prices to replace_market_read, and
 * last updates the ledger, the night's check and the source's health. A failed read touches only
 * those last three. Each outcome is written in one transaction, so the ledger never vouches for
 * prices that were not stored.
 */
#include "store/queries/reads.h"

#include <algorithm>

#include "store/queries/kv.h"
#include "store/queries/market.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

// What a listing leaves unsaid stays as it is known. A house that was named as an own one before
// it was ever seen gets its flag here.
constexpr std::string_view kKeepHotel = R"(
    INSERT INTO hotel (key, name, lat, lon, stars, review_score, review_count, accommodation_type,
      page_name, area_name, first_seen, last_seen, area, is_subject)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?11,
      (SELECT id FROM area WHERE city = ?12 AND name = ?10),
      instr(',' || ?13 || ',', ',' || ?1 || ',') > 0)
    ON CONFLICT (key) DO UPDATE SET name = ?2, lat = coalesce(?3, lat), lon = coalesce(?4, lon),
      stars = coalesce(?5, stars), review_score = coalesce(?6, review_score),
      review_count = coalesce(?7, review_count),
      accommodation_type = coalesce(?8, accommodation_type), page_name = coalesce(?9, page_name),
      area_name = coalesce(?10, area_name), area = iif(?10 IS NULL, area, excluded.area),
      last_seen = max(last_seen, ?11), active = 1
    RETURNING id)";

// If a source's id now belongs to a house with another key, the alias moves to that house.
constexpr std::string_view kKeepAlias = R"(
    INSERT INTO hotel_alias (hotel_id, source, source_hotel_id, source_name) VALUES (?1, ?2, ?3, ?4)
    ON CONFLICT (source, source_hotel_id) DO UPDATE SET hotel_id = ?1, source_name = ?4)";

// Replaces the whole row, so the note and the count of attempts left by earlier failures do not
// outlive a success.
constexpr std::string_view kEnterRead = R"(
    INSERT OR REPLACE INTO fetch_cache (cache_key, source, stay_date, occupancy, houses, fetched_at,
      ok, observations, complete, frontier, listed, total)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, 1, ?7, ?8, ?9, ?10, ?11))";

// A failure after a success leaves ok and fetched_at alone: read at 08:00 and failed at 09:00, the
// row still says 08:00 and successful, with the new note. Without a success, a first failure
// enters with one attempt, and a second makes it two and moves fetched_at.
constexpr std::string_view kEnterFailure = R"(
    INSERT INTO fetch_cache (cache_key, source, stay_date, occupancy, houses, fetched_at, ok, note,
      attempts)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7, 1)
    ON CONFLICT (cache_key) DO UPDATE SET note = ?7, attempts = attempts + 1,
      fetched_at = iif(ok, fetched_at, ?6))";

// In contrast to the ledger, a failure overwrites an earlier success here: the row tells how the
// latest look went.
constexpr std::string_view kCheckNight = R"(
    INSERT OR REPLACE INTO night_check (stay_date, source, occupancy, checked_at, ok, observations)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6))";

// max() keeps last_success from moving back if an older read is entered late. A single answer ends
// the row of failures.
constexpr std::string_view kSourceAnswered = R"(
    INSERT INTO source_health (source, last_success, attempts, successes) VALUES (?1, ?2, 1, 1)
    ON CONFLICT (source) DO UPDATE SET last_success = max(coalesce(last_success, ?2), ?2),
      last_error = NULL, consecutive_failures = 0, attempts = attempts + 1,
      successes = successes + 1)";

// Leaves last_success and successes as they are, so that the last good answer stays known during
// an outage.
constexpr std::string_view kSourceFailed = R"(
    INSERT INTO source_health (source, last_error, consecutive_failures, attempts)
    VALUES (?1, ?2, 1, 1)
    ON CONFLICT (source) DO UPDATE SET last_error = ?2,
      consecutive_failures = consecutive_failures + 1, attempts = attempts + 1)";

// The houses are part of the key, so a filtered read and an unfiltered one of the same night have
// separate ledger rows.
std::string cache_key(const ReadKey& key) {
  return fmt::format("{}|{}|{}|{}", key.source, key.night, key.guests, houses_key(key.houses));
}

// A complete read has no frontier, as nothing lies beyond it, and neither has an empty one. A read
// cut off after prices of 80, 120 and 95 gives 120: the maximum is taken, not the last, so the
// order of the list does not matter.
std::optional<Cents> frontier_of(const model::ReadResult& read) {
  if (read.complete || read.observations.empty()) return std::nullopt;
  return std::ranges::max_element(read.observations, {}, &model::Observation::price_total)
      ->price_total;
}

// The upsert returns the id for a new house and a known one alike. The stored own houses are
// matched as a comma-separated list, with commas put around both sides so that the key `a1` is not
// found inside `a12`. An update leaves is_subject untouched.
Result<std::int64_t> keep_hotel(Connection& db, const model::Observation& seen,
                                std::string_view city, UtcTime read_at) {
  const auto subjects = BV_TRY(kv_get(db, kSubjectHotelKey)).value_or("");
  const auto id = BV_TRY(db.one<std::int64_t>(
      kKeepHotel, seen.hotel_key(), seen.hotel_name, seen.lat, seen.lon, seen.stars,
      seen.review_score, seen.review_count, seen.raw.accommodation_type, seen.raw.page_name,
      seen.district_hint, read_at, city, subjects));
  BV_TRY(db.run(kKeepAlias, id, seen.source, seen.source_hotel_id, seen.hotel_name));
  return id;
}

}  // namespace

// The number of guests decides the room class. One without a class is refused before the
// transaction begins, so nothing is written for it, not even a failure.
Result<std::int64_t> ReadWriter::store_read(Connection& db, const ReadKey& key,
                                            const model::ReadResult& read, UtcTime read_at) {
  const auto room_class = model::class_of_guests(key.guests);
  if (!room_class) return fail("no room class is sold to {} guests", key.guests);
  auto stored = with_tx(db, [&]() -> Result<std::int64_t> {
    ReadSlice slice{key.night, *room_class, key.houses, read.complete, frontier_of(read), {}};
    slice.rows.reserve(read.observations.size());
    // Houses come before prices, because each price row refers to its house by id.
    for (const auto& seen : read.observations) {
      const auto id = BV_TRY(hotel_id(db, seen, read_at), "storing the house {}", seen.hotel_name);
      slice.rows.emplace_back(id, seen);
    }
    // Gives the number of rows actually stored, which is what the ledger and the night's check
    // record below.
    const auto prices = BV_TRY(replace_market_read(db, slice, key.source, snapshot_id_, read_at));
    BV_TRY(db.run(kEnterRead, cache_key(key), key.source, key.night, key.guests,
                  houses_key(key.houses), read_at, prices, read.complete, slice.frontier,
                  read.listed, read.total),
           "entering the read into the ledger");
    BV_TRY(db.run(kCheckNight, key.night, key.source, key.guests, read_at, true, prices),
           "recording the night's check");
    BV_TRY(db.run(kSourceAnswered, key.source, read_at), "recording the source's health");
    return prices;
  });
  // Houses that this transaction brought are gone with it.
  if (!stored) hotel_ids_.clear();
  return stored;
}

// The cache is filled only after the house was written. For the rest of the run its details stay
// as first seen, even if a later night lists more of them. After a rollback store_read empties the
// cache, and houses are then simply written again.
Result<std::int64_t> ReadWriter::hotel_id(Connection& db, const model::Observation& seen,
                                          UtcTime read_at) {
  std::string key = seen.hotel_key();
  if (const auto known = hotel_ids_.find(key); known != hotel_ids_.end()) return known->second;
  const auto id = BV_TRY(keep_hotel(db, seen, city_, read_at));
  hotel_ids_.emplace(std::move(key), id);
  return id;
}

// The three writes succeed or fail together, so the source's count of failures does not drift from
// the ledger.
Result<> record_failed_read(Connection& db, const ReadKey& key, std::string_view error,
                            UtcTime now) {
  return with_tx(db, [&]() -> Result<> {
    BV_TRY(db.run(kEnterFailure, cache_key(key), key.source, key.night, key.guests,
                  houses_key(key.houses), now, clip_text(error)),
           "entering the failed read into the ledger");
    BV_TRY(db.run(kCheckNight, key.night, key.source, key.guests, now, false, 0),
           "recording the night's check");
    return record_source_failure(db, key.source, error);
  });
}

// A single statement, so it needs no transaction of its own and can also run inside that of
// record_failed_read.
Result<> record_source_failure(Connection& db, std::string_view source, std::string_view error) {
  BV_TRY(db.run(kSourceFailed, source, clip_text(error)), "recording the source's health");
  return {};
}

}  // namespace belvora::store::queries
