/*
 * Reads and writes what is stored about the own houses' nights: prices set by the user, the hotel
 * system's prices and free rooms, the booking pace and the daily digests. Each fixed query sits in
 * a constant together with its error texts, and the functions below bind their arguments in the
 * order of ?1, ?2 and so on. The current day or time comes in from the caller, so that all reads
 * of one pass can share it. No function here opens a transaction.
 */
#include "store/queries/own_house.h"

#include "store/queries/retention.h"
#include "store/queries/statements.h"

namespace belvora::store::queries {
namespace {

// A price read longer ago than this drops out of current_pms_prices, so a house whose hotel system
// has gone silent has no price rather than an old one.
constexpr std::chrono::days kPmsPriceTrusted{3};

// Has no lower bound on the night, so overrides of past nights come back too.
constexpr Select kOverrides{R"(
    SELECT property_key, stay_date, room_class, price FROM own_rate_override
    ORDER BY property_key, stay_date, room_class)",
                            "preparing override list", "reading overrides", "collecting overrides"};

// A price of zero or NULL fails `price > 0`, which leaves the night without a price instead of at
// no charge.
constexpr Select kPmsPrices{R"(
    SELECT property_key, stay_date, room_class, price FROM pms_price_current
    WHERE stay_date >= ?1 AND price > 0 AND read_at >= ?2)",
                            "preparing the IST read", "reading the IST", "collecting the IST"};

// Unlike the prices, rooms are not filtered by age. read_at is handed on with each row instead.
constexpr Select kInventory{R"(
    SELECT property_key, stay_date, room_class, available, total, read_at FROM inventory_current
    WHERE stay_date >= ?1)",
                            "preparing current inventory", "reading current inventory",
                            "collecting current inventory"};

// Serves both pace reads: a NULL in ?3 lifts the upper bound. That bound is exclusive, so the two
// never share a night: with today at 10 June, the history ends with 9 June and the pace ahead
// begins with 10 June.
constexpr std::string_view kPace = R"(
    SELECT stay_date, room_class, point, lead, available, total FROM inventory_pace
    WHERE property_key = ?1 AND stay_date >= ?2 AND (?3 IS NULL OR stay_date < ?3)
    ORDER BY stay_date, room_class, point)";
constexpr Select kPaceHistory{kPace, "preparing the booking pace", "reading the booking pace",
                              "booking pace row"};
constexpr Select kPaceAhead{kPace, "preparing the booking pace ahead",
                            "reading the booking pace ahead", "collecting the booking pace ahead"};

constexpr Insert kWriteDigest{R"(
    INSERT OR REPLACE INTO night_digest (
      property_key, read_date, stay_date, room_class, ist, soll, available, total, median, cheapest,
      n, p25, p75, sold_out_share)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14))",
                              "preparing the night digest", "writing a night's digest"};

// Joins two windows: each recent day of reading, and for older nights only the row taken on the
// day of arrival. With 60 days and today at 1 June, a night of 1 March read on 20 February and on
// 1 March gives the second row alone.
constexpr Select kDigests{R"(
    SELECT property_key, read_date, stay_date, room_class, ist, soll, available, total, median,
      cheapest, n, p25, p75, sold_out_share
    FROM night_digest
    WHERE property_key = ?1 AND (read_date >= ?2 OR (read_date = stay_date AND stay_date >= ?3))
    ORDER BY stay_date, room_class, read_date)",
                          "preparing a house's digest", "reading a house's digest",
                          "collecting a house's digest"};

// The day is that of UTC, not of the house: at 00:30 UTC on 5 May this gives 4 May. One day back
// keeps the night that is still running after midnight.
Date yesterday(UtcTime now) {
  return util::in_utc(now).date - 1;
}

}  // namespace

Result<std::vector<model::KeyedPrice>> list_overrides(Connection& db) {
  return kOverrides.all<model::KeyedPrice>(db);
}

// Replacing swaps the whole row, so a call without a note also removes the note of the earlier
// override.
Result<> set_override(Connection& db, std::string_view house, Date night, RoomClass room_class,
                      Cents price, const std::optional<std::string>& note, UtcTime now) {
  constexpr std::string_view kSet = R"(
      INSERT OR REPLACE INTO own_rate_override
        (property_key, stay_date, room_class, price, note, set_at)
      VALUES (?1, ?2, ?3, ?4, ?5, ?6))";
  BV_TRY(db.run(kSet, house, night, room_class, price, note, now), "setting override for {} {}",
         night, util::word_of(room_class));
  return {};
}

// The number of rows deleted is not looked at: clearing an override that does not exist succeeds.
Result<> clear_override(Connection& db, std::string_view house, Date night, RoomClass room_class) {
  constexpr std::string_view kClear = R"(
      DELETE FROM own_rate_override
      WHERE property_key = ?1 AND stay_date = ?2 AND room_class = ?3)";
  BV_TRY(db.run(kClear, house, night, room_class), "clearing override for {} {}", night,
         util::word_of(room_class));
  return {};
}

// The two bounds are independent. At noon on 10 May it takes nights from 9 May on, from reads made
// since noon on 7 May.
Result<std::vector<model::KeyedPrice>> current_pms_prices(Connection& db, UtcTime now) {
  return kPmsPrices.all<model::KeyedPrice>(db, yesterday(now), now - kPmsPriceTrusted);
}

Result<std::vector<model::InventoryRow>> inventory_rows(Connection& db, UtcTime now) {
  return kInventory.all<model::InventoryRow>(db, yesterday(now));
}

Result<std::vector<model::PaceRow>> pace_history_rows(Connection& db, std::string_view property_key,
                                                      Date today, std::int64_t curve_window_days) {
  return kPaceHistory.all<model::PaceRow>(db, property_key,
                                          curve_window_start(today, curve_window_days), today);
}

Result<std::vector<model::PaceRow>> pace_ahead_rows(Connection& db, std::string_view property_key,
                                                    Date today) {
  return kPaceAhead.all<model::PaceRow>(db, property_key, today, std::nullopt);
}

// replace_pass calls this as its last write, so a failure here undoes the rest of that pass as
// well.
Result<> write_night_digest(Connection& db, std::span<const model::DigestRow> rows) {
  return kWriteDigest.each(db, rows);
}

Result<std::vector<model::DigestRow>> digest_rows(Connection& db, std::string_view property_key,
                                                  Date today) {
  return kDigests.all<model::DigestRow>(db, property_key, today - kDailyDigestDays,
                                        today - kClosedNightDays);
}

}  // namespace belvora::store::queries
