/*
 * Reads the stored houses and town areas, and rewrites the marks and links that depend on settings
 * or on a fresh list of areas. The setters share one pattern: inside a transaction they clear the
 * old marks and then set the new ones, so no reader sees a half-changed set. Keys of houses that
 * are not stored yet are no failure; they are counted or logged.
 */
#include "store/queries/hotels.h"

#include "json/codec.h"
#include "logging/log.h"
#include "store/queries/kv.h"
#include "store/queries/statements.h"
#include "util/text.h"

namespace belvora::store::queries {
namespace {

// The text ends in a blank so that callers can append their own ORDER BY or WHERE. An area outside
// the range of a 32-bit unsigned id reads as null.
constexpr std::string_view kSelectHotels = R"(
    SELECT id, key, name, CASE WHEN area BETWEEN 1 AND 4294967295 THEN area END, area_name,
      accommodation_type, lat, lon, stars, review_score, review_count, is_subject, is_compset,
      active, page_name
    FROM hotel )";

constexpr Select kCoordinates{
    "SELECT key, lat, lon FROM hotel WHERE lat IS NOT NULL AND lon IS NOT NULL",
    "preparing the coordinates", "reading the coordinates", "collecting the coordinates"};

constexpr Select kAreas{R"(
    SELECT id, city, number, name, name_de, hotels, lat, lon FROM area
    WHERE city = ?1 ORDER BY number, name_de)",
                        "preparing the areas", "reading the areas", "collecting the areas"};

// The ids travel as one JSON array, so a single parameter takes any number of them. An empty array
// drops all areas of the city.
constexpr std::string_view kDropOtherAreas =
    "DELETE FROM area WHERE city = ?1 AND id NOT IN (SELECT value FROM json_each(?2))";

// No city is named here, so houses linked to another town's areas lose their link as well.
constexpr std::string_view kUnlinkHouses = R"(
    UPDATE hotel SET area = NULL
    WHERE area IS NOT NULL AND area NOT IN (SELECT value FROM json_each(?1)))";

constexpr std::string_view kKeepArea = R"(
    INSERT INTO area (id, city, number, name, name_de, hotels, lat, lon, resolved_at)
    VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)
    ON CONFLICT (city, id) DO UPDATE SET
      number = excluded.number, name = excluded.name, name_de = excluded.name_de,
      hotels = excluded.hotels, resolved_at = excluded.resolved_at,
      lat = coalesce(excluded.lat, area.lat), lon = coalesce(excluded.lon, area.lon))";

// IS NOT also holds for a null area, where <> would skip every house that has no link yet. Houses
// already linked rightly are not written again.
constexpr std::string_view kLinkHouses =
    "UPDATE hotel SET area = ?1 WHERE area_name = ?2 AND area IS NOT ?1";

}  // namespace

Result<std::vector<model::Hotel>> list_hotels(Connection& db) {
  const auto sql = fmt::format("{}ORDER BY is_subject DESC, is_compset DESC, name COLLATE NOCASE",
                               kSelectHotels);
  return Select{sql, "preparing hotel list", "listing hotels", "reading hotel rows"}
      .all<model::Hotel>(db);
}

Result<std::optional<model::Hotel>> hotel_by_key(Connection& db, std::string_view key) {
  auto lookup = BV_TRY(db.prepare_cached(fmt::format("{}WHERE key = ?1", kSelectHotels)),
                       "preparing hotel lookup");
  return BV_TRY(lookup.first<model::Hotel>(util::trim(key)), "looking up hotel {}", key);
}

Result<std::vector<model::HotelCoordinates>> hotel_coordinates(Connection& db) {
  return kCoordinates.all<model::HotelCoordinates>(db);
}

Result<> set_compset(Connection& db, std::span<const std::string> keys) {
  return with_tx(db, [&]() -> Result<> {
    // Without this, houses that left the set would keep their flag, as the loop below only ever
    // sets it.
    BV_TRY(db.run("UPDATE hotel SET is_compset = 0 WHERE is_compset = 1"),
           "clearing competitive set");
    auto flag = BV_TRY(db.prepare_cached("UPDATE hotel SET is_compset = 1 WHERE key = ?1"),
                       "preparing compset update");
    std::size_t missing = 0;
    for (const auto& key : keys) {
      // The statement gives the number of rows it changed, so 0 means that no stored house has
      // this key.
      if (BV_TRY(flag.run(util::trim(key)), "setting compset flag") == 0) ++missing;
    }
    if (missing > 0)
      BV_DEBUG("some comp-set keys are not tracked yet", {"missing", missing},
               {"total", keys.size()});
    return {};
  });
}

Result<> set_subject_hotels(Connection& db, std::span<const std::string> keys) {
  // These views point into the caller's keys, which outlive the transaction below. Blank keys are
  // left out: " a ", "" and "b" are kept as "a,b".
  std::vector<std::string_view> subjects;
  for (const auto& key : keys) {
    if (util::has_text(key)) subjects.push_back(util::trim(key));
  }
  return with_tx(db, [&]() -> Result<> {
    // The keys are kept whether or not their houses are stored, and in the same transaction as the
    // flags, so the two cannot drift apart if a step fails.
    BV_TRY(kv_set(db, kSubjectHotelKey, util::join(subjects, ",")));
    BV_TRY(db.run("UPDATE hotel SET is_subject = 0 WHERE is_subject = 1"),
           "clearing previous subject hotels");
    for (const auto key : subjects) {
      const auto flagged = BV_TRY(db.run("UPDATE hotel SET is_subject = 1 WHERE key = ?1", key),
                                  "setting subject hotel");
      if (flagged == 0) {
        BV_INFO("subject hotel has not been collected yet; will be flagged on first sight",
                {"hotel", key});
      }
    }
    return {};
  });
}

Result<std::vector<model::TownArea>> areas_of_city(Connection& db, std::string_view city) {
  return kAreas.all<model::TownArea>(db, city);
}

Result<> replace_areas(Connection& db, std::string_view city,
                       std::span<const model::TownArea> areas, UtcTime now) {
  std::vector<std::uint32_t> ids;
  for (const auto& area : areas) ids.push_back(area.id);
  const std::string kept = json::to_text(ids);
  return with_tx(db, [&]() -> Result<> {
    BV_TRY(db.run(kDropOtherAreas, city, kept), "dropping areas the town no longer has");
    // Runs before the linking, so that a house whose area is gone ends with no link unless its
    // area name matches a new one.
    BV_TRY(db.run(kUnlinkHouses, kept), "unlinking houses from those areas");
    for (const auto& area : areas) {
      BV_TRY(db.run(kKeepArea, area, now), "keeping an area");
      // Names are compared exactly. If two areas share a name, the later one in the list gets the
      // houses.
      BV_TRY(db.run(kLinkHouses, area.id, area.name), "linking houses to their area");
    }
    return {};
  });
}

}  // namespace belvora::store::queries
