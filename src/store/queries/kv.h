#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sqlite/connection.h"

/// The key-value table, for what needs no table of its own.
namespace belvora::store::queries {

/// The sync state of the shared settings, and two of their parts.
inline constexpr std::string_view kSharedSettingsKey = "shared_settings";
inline constexpr std::string_view kOfferPrefsKey = "offer_prefs";
inline constexpr std::string_view kManualPricesKey = "manual_prices";
/// How the houses and their rooms are linked to the hotel system.
inline constexpr std::string_view kPmsLinksKey = "pms_links";
/// The market keys of the own houses, joined by commas, for one that is not stored yet.
inline constexpr std::string_view kSubjectHotelKey = "subject_hotel_key";
/// When a collection last did not fail, a sync last ran, the market was last taken from the reading
/// computer, and prices were last computed.
inline constexpr std::string_view kLastUpdatedKey = "last_updated";
inline constexpr std::string_view kLastSyncKey = "last_sync";
inline constexpr std::string_view kMarketTakenAtKey = "market_taken_at";
inline constexpr std::string_view kEngineLastRunKey = "engine_last_run";

/// When the region's calendar was last brought up to date.
inline std::string calendar_synced_key(std::string_view region) {
  return std::string("calendar_synced:").append(region);
}

Result<std::optional<std::string>> kv_get(sqlite::Connection& db, std::string_view key);
Result<> kv_set(sqlite::Connection& db, std::string_view key, std::string_view value);

}  // namespace belvora::store::queries
