/*
 * Stores what a read of the market saw and answers questions about it. A read replaces the earlier
 * rows of its own slice, which is a night, room class and source, narrowed by kinds of houses and
 * areas, in one transaction. Readers load rates in bulk and match them to the houses in memory, so
 * rows of the same house share one object. Two further queries report on the reads themselves:
 * which succeeded and how far they got, and which keep failing.
 */
#include "store/queries/market.h"

#include <memory>
#include <tuple>
#include <unordered_map>

#include "catalogue/classify.h"
#include "json/codec.h"
#include "logging/log.h"
#include "store/queries/hotels.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

// Nights beyond the first 500 are cut off without notice.
constexpr int kMostPricedDates = 500;

// A null list of kinds or areas sets no limit. A complete read clears the whole slice. An
// incomplete one clears only available rows up to its frontier: at 12000, a row at 11900 goes,
// while one at 12500 and any sold-out row stay, since the read did not get far enough to judge
// them. With a null frontier the comparison is null and nothing goes.
constexpr std::string_view kClearSlice = R"(
    DELETE FROM market_rate WHERE stay_date = ?1 AND room_class = ?2 AND source = ?3
      AND (?4 IS NULL OR hotel_id IN (
        SELECT id FROM hotel WHERE accommodation_type IN (SELECT value FROM json_each(?4))))
      AND (?5 IS NULL OR hotel_id IN (
        SELECT id FROM hotel WHERE area IN (SELECT value FROM json_each(?5))))
      AND (?6 OR (is_sold_out = 0 AND price <= ?7)))";

// OR REPLACE is needed because an incomplete read leaves rows standing, and a new rate may clash
// with one of them.
constexpr std::string_view kStoreRate = R"(
    INSERT OR REPLACE INTO market_rate (
      hotel_id, source, snapshot_id, read_at, stay_date, room_class, price, price_before,
      taxes_included, offer, meal_plan, cancel_policy, rooms_left, member_price, is_sold_out)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15))";

constexpr Select kMarket{R"(
    SELECT hotel_id, source, snapshot_id, read_at, stay_date, room_class, price, price_before,
      taxes_included, offer, meal_plan, cancel_policy, rooms_left, member_price, is_sold_out
    FROM market_rate WHERE stay_date BETWEEN ?1 AND ?2 ORDER BY stay_date, room_class, price)",
                         "preparing the market's read", "reading the market",
                         "collecting the market"};

// The fields must follow the column order of kMarket; the rate takes every column from stay_date
// on.
struct StoredRate {
  std::int64_t hotel_id = 0;
  std::string source;
  std::int64_t snapshot_id = 0;
  UtcTime read_at;
  model::Rate rate;
};

constexpr Select kPricedDates{R"(
    SELECT DISTINCT stay_date FROM market_rate WHERE stay_date >= ?1 ORDER BY stay_date LIMIT ?2)",
                              "preparing priced-dates read", "reading priced dates",
                              "collecting priced dates"};

// IS NOT lets a null key exclude no house, where <> would then match nothing. The house id comes
// last to fit the nested pair that it is read into.
constexpr Select kOffersOfKind{R"(
    SELECT m.stay_date, m.price, h.id FROM market_rate m JOIN hotel h ON h.id = m.hotel_id
    WHERE m.stay_date BETWEEN ?1 AND ?2 AND m.room_class = ?3 AND m.offer = ?4
      AND m.price > 0 AND m.is_sold_out = 0 AND h.key IS NOT ?5)",
                               "preparing the offers of one kind", "reading the offers of one kind",
                               "collecting the offers of one kind"};

// Numbers that do not fit the fields of StoredRead become 0 here, so one odd row does not fail the
// whole read.
constexpr Select kLedger{R"(
    SELECT stay_date, iif(occupancy BETWEEN 0 AND 255, occupancy, 0), source, fetched_at, houses,
      complete, frontier, iif(listed BETWEEN 0 AND 4294967295, listed, 0), total
    FROM fetch_cache WHERE stay_date BETWEEN ?1 AND ?2 AND ok = 1 AND houses IS NOT NULL)",
                         "preparing the reads' ledger", "reading the reads' ledger",
                         "reading the reads' ledger"};

// A read that succeeds again is entered anew, with no failures, and so is the night's check.
constexpr Select kFailing{R"(
    SELECT c.stay_date, iif(c.occupancy BETWEEN 0 AND 255, c.occupancy, 0), max(n.checked_at),
      max(c.attempts)
    FROM fetch_cache c JOIN night_check n USING (stay_date, source, occupancy)
    WHERE c.stay_date BETWEEN ?1 AND ?2 AND c.attempts > 0 AND n.ok = 0
    GROUP BY c.stay_date, c.occupancy)",
                          "preparing the failing reads", "reading the failing reads",
                          "collecting the failing reads"};

struct StoredFailure {
  Date stay_date;
  std::uint8_t occupancy = 0;
  std::string failed_at;
  std::int64_t failures = 0;
};

// The time and the houses key are views, parsed while the row is at hand and not kept. The source
// is a string because it moves into the result.
struct StoredRead {
  Date stay_date;
  std::uint8_t occupancy = 0;
  std::string source;
  std::string_view fetched_at;
  std::string_view houses;
  bool complete = false;
  std::optional<Cents> frontier;
  std::uint32_t listed = 0;
  std::optional<std::int64_t> total;
};

using HotelsById = std::unordered_map<std::int64_t, std::shared_ptr<const model::Hotel>>;

// The id is used as the key before the house is moved from; the order of the two statements in the
// loop matters.
Result<HotelsById> hotels_by_id(Connection& db) {
  HotelsById hotels;
  for (auto& hotel : BV_TRY(list_hotels(db))) {
    auto& place = hotels[hotel.id];
    place = std::make_shared<const model::Hotel>(std::move(hotel));
  }
  return hotels;
}

Result<> clear_slice(Connection& db, const ReadSlice& slice, std::string_view source) {
  const auto as_json = [](const auto& list) { return json::to_text(list); };
  auto clear = BV_TRY(db.prepare_cached(kClearSlice), "preparing the read's replacement");
  // A filter that is not set stays none and binds as null, which means no limit. An empty list
  // becomes [] instead, matches no house and so clears nothing.
  BV_TRY(clear.run(slice.night, slice.room_class, source, slice.houses.kinds.transform(as_json),
                   slice.houses.areas.transform(as_json), slice.complete, slice.frontier),
         "clearing the set's previous read");
  return {};
}

}  // namespace

Result<std::int64_t> replace_market_read(Connection& db, const ReadSlice& slice,
                                         std::string_view source, std::int64_t snapshot_id,
                                         UtcTime read_at) {
  return with_tx(db, [&]() -> Result<std::int64_t> {
    // The old rows must go before the new ones are written, or the clearing would take the new
    // ones too. A read with no rows still clears its slice.
    BV_TRY(clear_slice(db, slice, source));
    auto insert = BV_TRY(db.prepare_cached(kStoreRate), "preparing market rate insert");
    std::int64_t stored = 0;
    for (const auto& [hotel_id, seen] : slice.rows) {
      // Such a row would land in another slice, whose rows this read did not clear, so it is
      // skipped with a warning and the rest are still stored.
      if (seen.stay_date != slice.night ||
          model::class_of_guests(seen.occupancy) != slice.room_class) {
        BV_WARN("a row outside its read was skipped", {"date", seen.stay_date},
                {"guests", seen.occupancy});
      } else if (const auto rate = model::market_rate_of(seen)) {
        stored += BV_TRY(insert.run(hotel_id, source, snapshot_id, read_at, *rate),
                         "storing the rate of {}", seen.hotel_name);
      }
    }
    return stored;
  });
}

Result<std::vector<model::MarketRow>> market_rate_rows(Connection& db, Date from, Date to) {
  // Houses and rates are read in one transaction, so a rate cannot name a house that was stored
  // after the list was taken.
  return with_tx(db, [&]() -> Result<std::vector<model::MarketRow>> {
    const auto hotels = BV_TRY(hotels_by_id(db));
    std::vector<model::MarketRow> rows;
    const auto keep = [&](StoredRate row) {
      const auto hotel = hotels.find(row.hotel_id);
      // A rate whose house is not in the list is dropped, so every row given out has a house.
      if (hotel == hotels.end()) return;
      rows.push_back(
          {row.rate, hotel->second, std::move(row.source), row.snapshot_id, row.read_at});
    };
    BV_TRY(kMarket.each<StoredRate>(db, keep, from, to));
    return rows;
  });
}

Result<std::vector<Date>> priced_dates(Connection& db, Date from) {
  return kPricedDates.all<Date>(db, from, kMostPricedDates);
}

Result<std::vector<std::pair<Date, Cents>>> offers_of_kind(Connection& db,
                                                           const OffersOfKind& request,
                                                           const config::MarketConfig& market) {
  using Offer = std::pair<Date, Cents>;
  using OfferOfHotel = std::pair<Offer, std::int64_t>;
  auto hotels = BV_TRY(hotels_by_id(db));
  // Location is decided by the catalogue's rule and not in SQL, so the houses are filtered first
  // and each offer is then checked by its house id.
  std::erase_if(hotels,
                [&](const auto& entry) { return !catalogue::in_location(*entry.second, market); });
  std::vector<Offer> offers;
  const auto keep = [&](const OfferOfHotel& row) {
    if (hotels.contains(row.second)) offers.push_back(row.first);
  };
  // The request fills all five parameters, so its fields must keep the order of the query: first
  // and last night, room class, offer, and the key to leave out.
  BV_TRY(kOffersOfKind.each<OfferOfHotel>(db, keep, request));
  return offers;
}

Result<std::vector<model::LedgerRead>> reads_ledger(Connection& db, Date from, Date to) {
  std::vector<model::LedgerRead> reads;
  const auto keep = [&](StoredRead row) {
    // A read whose houses key cannot be parsed is left out, as it is unknown what it covered. A
    // bad time does not drop it but becomes a default UtcTime.
    auto houses = model::filter_from_houses_key(row.houses);
    if (!houses) return;
    reads.push_back({row.stay_date, row.occupancy, std::move(row.source),
                     util::parse_rfc3339(row.fetched_at).value_or(UtcTime()), *std::move(houses),
                     row.complete, row.frontier, row.listed, row.total});
  };
  BV_TRY(kLedger.each<StoredRead>(db, keep, from, to));
  return reads;
}

// Failures are folded across sources for each night and occupancy: sources with 2 and 5 attempts
// give one entry with 5, and the latest check among them, which may belong to the other source.
Result<std::vector<model::FailingRead>> failing_reads(Connection& db, Date from, Date to) {
  std::vector<model::FailingRead> failing;
  const auto keep = [&](const StoredFailure& row) {
    const auto failed_at = util::parse_rfc3339(row.failed_at);
    // Unlike in the ledger, a row without a readable time is dropped.
    if (!failed_at) return;
    failing.push_back({row.stay_date, row.occupancy, *failed_at, row.failures});
  };
  BV_TRY(kFailing.each<StoredFailure>(db, keep, from, to));
  return failing;
}

}  // namespace belvora::store::queries
