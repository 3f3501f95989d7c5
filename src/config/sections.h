#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/city.h"
#include "json/fields.h"
#include "util/cents.h"
#include "util/words.h"

/// The sections of `Config`. Reading keeps any value of the right kind; config/settle.h brings it
/// into range.
namespace belvora::config {

/// In degrees.
struct Location {
  double lat = 0;
  double lon = 0;

  bool operator==(const Location&) const = default;
};

struct MarketConfig {
  City city;
  /// The state or canton whose holidays count; empty for the nationwide ones only.
  std::string region;
  /// Market keys of a comparison set chosen by hand; empty lets the pricing pass choose.
  std::vector<std::string> compset;
  std::uint64_t auto_compset_size = 18;
  double auto_compset_star_tolerance = 1.0;
  /// How many nights are read, priced and sent, today included.
  std::uint16_t horizon_days = 180;
  /// The platform's accommodation types that make up the market.
  std::vector<std::int64_t> property_types = {204, 208, 216, 219};
  std::vector<std::int64_t> excluded_property_types = {201, 203};
  double price_band_factor = 2.5;

  // One house's view of the market, which the pricing pass derives from the house's rule for its
  // own copy of the settings. No document holds these.
  std::optional<Location> own_location;
  /// Area ids.
  std::vector<std::uint32_t> focus_areas;
  std::vector<std::uint8_t> comparable_stars = {3, 4};
  /// Takes the place of `property_types`; an empty list means every kind.
  std::optional<std::vector<std::int64_t>> comparable_kinds;
  /// 0 for none.
  std::uint32_t radius_m = 0;
  bool include_unrated = true;

  bool operator==(const MarketConfig&) const = default;
  static constexpr auto fields() {
    using M = MarketConfig;
    return json::record("MarketConfig", json::field("city", &M::city).omit_if([](const City& town) {
      return town.dest_id == City::kDefaultDestId;
    }),
                        json::field("region", &M::region).omit_empty(),
                        json::field("compset", &M::compset),
                        json::field("auto_compset_size", &M::auto_compset_size),
                        json::field("auto_compset_star_tolerance", &M::auto_compset_star_tolerance),
                        json::field("horizon_days", &M::horizon_days),
                        json::field("property_types", &M::property_types),
                        json::field("excluded_property_types", &M::excluded_property_types),
                        json::field("price_band_factor", &M::price_band_factor));
  }
};

struct PricingConfig {
  /// A target closer than this to the current price leaves the night as it is.
  Cents min_move = 1_eur;
  /// The step limit of a rule that switches it on without an amount; 0 for none.
  Cents max_move = 200_eur;
  double elasticity = -1.2;
  /// How far back the booking curve is learned from.
  std::int64_t curve_window_days = 120;

  bool operator==(const PricingConfig&) const = default;
  static constexpr auto fields() {
    using P = PricingConfig;
    return json::record("PricingConfig", json::field("min_move", &P::min_move),
                        json::field("max_move", &P::max_move),
                        json::field("elasticity", &P::elasticity),
                        json::field("curve_window_days", &P::curve_window_days));
  }
};

/// The computer that reads the market for all computers of the client.
struct ReadingComputer {
  std::string machine;
  std::string name;

  bool operator==(const ReadingComputer&) const = default;
  static constexpr auto fields() {
    return json::record("ReadingComputer", json::required("machine", &ReadingComputer::machine),
                        json::required("name", &ReadingComputer::name));
  }
};

/// Hidden views that the program hosts itself, or an installed browser with remote debugging.
enum class BrowserEngine : std::uint8_t { kWebview2, kEdge };

constexpr auto enum_words(BrowserEngine) {
  return util::words("webview2", "edge");
}

struct CollectionConfig {
  /// None until a computer has claimed the role.
  std::optional<ReadingComputer> reader;
  std::uint64_t outdated_after_minutes = 60;
  /// Nights fewer than this many days ahead are near; the others are far.
  std::uint16_t near_days = 14;
  /// Near nights are read on `fast_tabs` lanes, `fast_per_tab` searches a lane and batch.
  std::uint16_t fast_tabs = 3;
  std::uint16_t fast_per_tab = 8;
  /// Searches in one batch of far nights.
  std::uint16_t slow_chunk = 4;
  std::uint64_t far_outdated_after_minutes = 360;
  bool auto_sync = false;
  std::uint32_t auto_sync_minutes = 60;
  std::uint32_t max_pages_per_cycle = 6000;
  /// This computer's own, as is `browser_path`.
  BrowserEngine engine = BrowserEngine::kWebview2;
  std::optional<std::string> browser_path;

  /// A read of a night `lead_days` ahead is current while it is younger than this.
  [[nodiscard]] std::chrono::minutes outdated_after(std::int64_t lead_days) const {
    return std::chrono::minutes(util::saturate<std::int64_t>(
        lead_days < near_days ? outdated_after_minutes : far_outdated_after_minutes));
  }

  bool operator==(const CollectionConfig&) const = default;
  static constexpr auto fields() {
    using C = CollectionConfig;
    return json::record(
        "CollectionConfig", json::field("reader", &C::reader),
        json::field("outdated_after_minutes", &C::outdated_after_minutes),
        json::field("near_days", &C::near_days), json::field("fast_tabs", &C::fast_tabs),
        json::field("fast_per_tab", &C::fast_per_tab), json::field("slow_chunk", &C::slow_chunk),
        json::field("far_outdated_after_minutes", &C::far_outdated_after_minutes),
        json::field("auto_sync", &C::auto_sync),
        json::field("auto_sync_minutes", &C::auto_sync_minutes),
        json::field("max_pages_per_cycle", &C::max_pages_per_cycle),
        json::field("engine", &C::engine), json::field("browser_path", &C::browser_path));
  }
};

/// This computer's windows, and what its status counts as an opportunity. Sizes are logical pixels.
struct UiConfig {
  bool autostart = true;
  double sidebar_width = 440.0;
  bool sidebar_always_on_top = false;
  bool sidebar_dock_right = true;
  double dashboard_width = 1380.0;
  double dashboard_height = 900.0;
  json::Usize sidebar_rows = 7;
  bool notify_on_red = true;
  double sidebar_min_confidence = 0.45;
  /// An opportunity is urgent from this amount on, when at most `urgent_lead_days` ahead.
  Cents urgent_opportunity = 50_eur;
  std::int64_t urgent_lead_days = 21;

  bool operator==(const UiConfig&) const = default;
  static constexpr auto fields() {
    using U = UiConfig;
    return json::record("UiConfig", json::field("autostart", &U::autostart),
                        json::field("sidebar_width", &U::sidebar_width),
                        json::field("sidebar_always_on_top", &U::sidebar_always_on_top),
                        json::field("sidebar_dock_right", &U::sidebar_dock_right),
                        json::field("dashboard_width", &U::dashboard_width),
                        json::field("dashboard_height", &U::dashboard_height),
                        json::field("sidebar_rows", &U::sidebar_rows),
                        json::field("notify_on_red", &U::notify_on_red),
                        json::field("sidebar_min_confidence", &U::sidebar_min_confidence),
                        json::field("urgent_opportunity", &U::urgent_opportunity),
                        json::field("urgent_lead_days", &U::urgent_lead_days));
  }
};

/// The transfer of prices into the hotel system.
struct PmsConfig {
  bool enabled = false;
  std::string base_url = "https://app.gastrix.example";
  /// A transfer with more changes than this writes none.
  std::uint32_t max_nights_per_run = 4000;
  /// The largest change of one price, relative to the current one; 0 for no limit.
  double max_change_ratio = 0.0;
  /// Holds back prices outside the band of a house whose band binds.
  bool respect_band = true;
  bool same_price_all_occupancies = true;
  /// Reads, judges and reports, but writes nothing.
  bool dry_run = false;

  bool operator==(const PmsConfig&) const = default;
  static constexpr auto fields() {
    using P = PmsConfig;
    return json::record("PmsConfig", json::field("enabled", &P::enabled),
                        json::field("base_url", &P::base_url),
                        json::field("max_nights_per_run", &P::max_nights_per_run),
                        json::field("max_change_ratio", &P::max_change_ratio),
                        json::field("respect_band", &P::respect_band),
                        json::field("same_price_all_occupancies", &P::same_price_all_occupancies),
                        json::field("dry_run", &P::dry_run));
  }
};

}  // namespace belvora::config
