/*
 * Fills a store with a town worked out from indexes by fixed arithmetic, so that tests can rely on
 * its figures. The sized constructor stores the areas, then the houses, and then one read for each
 * night, using the ids that `add_hotel` gave. Everything goes through the store's writer, which
 * each method locks for itself. Reads share the run kept in `snapshot_id_`, which is added when
 * first needed.
 */
#include "support/town/seeded_town.h"

#include <array>

#include "config/city.h"
#include "sqlite/transaction.h"
#include "store/queries/hotels.h"
#include "store/queries/market.h"
#include "store/queries/snapshots.h"

namespace belvora::test {
namespace {

namespace queries = store::queries;

constexpr std::string_view kSource = "booking";

// The house fills the first fifteen parameters. The sixteenth, the time, serves as both first and
// last sighting.
constexpr std::string_view kAddHotel = R"(
    INSERT INTO hotel (id, key, name, area, area_name, accommodation_type, lat, lon, stars,
      review_score, review_count, is_subject, is_compset, active, page_name, first_seen, last_seen)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?16))";

// The key joins source, night, two guests and the houses covered, so reads of one night with
// different coverage get different keys. The total is known just for a complete read: 30 stored
// offers give listed 30 and total 30, but a total of NULL when incomplete.
constexpr std::string_view kRecordRead = R"(
    INSERT OR REPLACE INTO fetch_cache (cache_key, source, stay_date, occupancy, fetched_at, ok,
      observations, houses, complete, frontier, listed, total)
    VALUES (?1 || '|' || ?2 || '|2|' || ?5, ?1, ?2, 2, ?3, 1, ?4, ?5, ?6, ?7, ?4, iif(?6, ?4, NULL)))";

constexpr std::string_view kRecordCheck = R"(
    INSERT OR REPLACE INTO night_check (source, stay_date, occupancy, checked_at, observations)
    VALUES (?1, ?2, 2, ?3, ?4))";

model::TownArea invented_area(int index) {
  const auto number = static_cast<std::uint32_t>(index + 1);
  return {.id = 100 + number,
          .city = std::string(config::City::kDefaultDestId),
          .number = number,
          .name = fmt::format("District {}", number),
          .name_de = fmt::format("Bezirk {}", number)};
}

model::Hotel invented_hotel(int index, const model::TownArea& area) {
  constexpr std::array kKinds = {204, 204, 208, 204, 216, 204, 201, 219, 204, 208, 203};
  constexpr std::array kStars = {3.0, 4.0, 3.0, 2.0, 4.0, 3.5, 5.0};
  const auto place = static_cast<std::size_t>(index);
  return {.area = area.id,
          .area_name = area.name,
          .accommodation_type = kKinds[place % kKinds.size()],
          .lat = 48.19 + 0.002 * (index % 17),
          .lon = 16.35 + 0.003 * (index % 13),
          .stars = index % 10 == 9 ? std::nullopt : std::optional(kStars[place % kStars.size()]),
          .review_score = 7.0 + 0.1 * (index % 25),
          .review_count = 40 + 13 * index};
}

// House 1 costs 70 + 37 = 107 euros, and 132 on Friday and Saturday nights; house 3 costs 70 + 111
// % 90 = 91. Each house is sold out every 19th night, one night earlier for each higher id, and
// its offer still carries a price then.
Offer invented_offer(std::int64_t hotel_id, Date night) {
  const bool weekend = night.iso_weekday() == 5 || night.iso_weekday() == 6;
  return {.hotel_id = hotel_id,
          .price = 70_eur + 1_eur * (hotel_id * 37 % 90) + (weekend ? 25_eur : 0_eur),
          .is_sold_out = (hotel_id + night.unix_days()) % 19 == 0};
}

}  // namespace

// `folder_` is declared before `store_`, so the folder exists when the database is opened and is
// removed after the store has gone.
SeededTown::SeededTown(const util::Clock& clock)
    : clock_(clock), store_(must(store::Store::open(folder_ / "belvora.db"))) {}

SeededTown::SeededTown(const util::Clock& clock, TownSize size) : SeededTown(clock) {
  std::vector<model::TownArea> areas;
  for (int i = 0; i < size.areas; ++i) areas.push_back(invented_area(i));
  set_areas(areas);

  std::vector<std::int64_t> ids;
  for (int i = 0; i < size.houses; ++i) {
    // Houses go round the areas: with four, index 5 lands in the second. There must be at least
    // one area if there are houses, as the count is the divisor.
    ids.push_back(add_hotel(invented_hotel(i, areas.at(static_cast<std::size_t>(i % size.areas)))));
  }
  for (int day = 0; day < size.nights; ++day) {
    std::vector<Offer> offers;
    for (const auto id : ids) offers.push_back(invented_offer(id, clock.today() + day));
    read_night(clock.today() + day, offers);
  }
}

void SeededTown::execute(std::string_view sql) const {
  must(store_->lock_writer()->execute_batch(sql));
}

// `sql` must be a query with a single column, since `found` names one. Joining an empty string
// turns a number into text but leaves NULL as NULL, which then reads "NULL".
std::vector<std::string> SeededTown::texts(std::string_view sql) const {
  return must(store_->lock_writer()->all<std::string>(fmt::format(
      "WITH found (value) AS ({}) SELECT coalesce(value || '', 'NULL') FROM found", sql)));
}

void SeededTown::set_areas(const std::vector<model::TownArea>& areas) {
  call(queries::replace_areas, config::City::kDefaultDestId, areas, clock_.now());
}

std::int64_t SeededTown::add_hotel(model::Hotel hotel) {
  // Held from finding the next free id to the insert, so that no other writer can take the id in
  // between. An id set by the caller is overwritten.
  const auto db = store_->lock_writer();
  hotel.id = must(db->one<std::int64_t>("SELECT coalesce(max(id), 0) + 1 FROM hotel"));
  if (hotel.key.empty()) hotel.key = fmt::format("{}:{}", kSource, hotel.id);
  if (hotel.name.empty()) hotel.name = fmt::format("Haus {}", hotel.id);
  must(db->run(kAddHotel, hotel, clock_.now()));
  return hotel.id;
}

std::int64_t SeededTown::add_run() {
  snapshot_id_ = call(queries::open_snapshot, clock_.now(), 0);
  call(queries::finish_snapshot, *snapshot_id_, model::SnapshotStatus::kOk,
       std::vector<std::string>(), clock_.now());
  return *snapshot_id_;
}

std::int64_t SeededTown::snapshot_id() {
  return snapshot_id_ ? *snapshot_id_ : add_run();
}

void SeededTown::read_night(Date night, const std::vector<Offer>& offers,
                            const Coverage& coverage) {
  // The slice counts as complete whatever `coverage` says; `coverage` shapes just the ledger row
  // below.
  queries::ReadSlice slice{.night = night, .complete = true};
  for (const Offer& offer : offers) {
    slice.rows.emplace_back(offer.hotel_id,
                            model::Observation{.stay_date = night,
                                               .price_total = offer.price,
                                               .taxes_included = offer.taxes_included,
                                               .is_sold_out = offer.is_sold_out,
                                               .raw = {.offer = offer.offer}});
  }
  // Must come before the lock: the first call adds a run, which locks the writer itself.
  const std::int64_t run = snapshot_id();
  const UtcTime at = coverage.fetched_at.value_or(clock_.now());
  const auto db = store_->lock_writer();
  // One transaction, so that nobody finds the offers without their check and ledger row, or the
  // other way round.
  must(sqlite::with_tx(*db, [&] {
    const auto stored = must(queries::replace_market_read(*db, slice, kSource, run, at));
    must(db->run(kRecordCheck, kSource, night, at, stored));
    return db->run(kRecordRead, kSource, night, at, stored, model::houses_key(coverage.houses),
                   coverage.complete, coverage.frontier);
  }));
}

}  // namespace belvora::test
