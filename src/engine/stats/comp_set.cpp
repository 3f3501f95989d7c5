/*
 * Chooses the hotels that a house is compared with. Keys named in the settings come first; without
 * them, `Search` tries one area tier after another and, if even the whole town has too few, drops
 * the star tolerance. The candidates are then ranked by their unlikeness to the own house and cut
 * to the wanted number. Until the keys are copied at the end, everything points into the caller's
 * `hotels`.
 */
#include "engine/stats/comp_set.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "catalogue/classify.h"
#include "config/strategy/header.h"
#include "logging/log.h"

namespace belvora::engine::stats {
namespace {

using model::Hotel;
using Hotels = std::vector<const Hotel*>;

// Lets a star gap pass that exceeds the tolerance only through rounding.
constexpr double kStarSlack = 1e-9;

// NaN and infinity count as unknown, which keeps them out of the comparisons and the ranking.
std::optional<double> known(std::optional<double> number) {
  return number && std::isfinite(*number) ? number : std::nullopt;
}

// NaN coordinates fail these comparisons too, and so give no location.
std::optional<model::Location> valid_location(const Hotel& hotel) {
  const auto place = hotel.location();
  return place && std::abs(place->lat) <= 90 && std::abs(place->lon) <= 180 ? place : std::nullopt;
}

/// None unless both are known.
std::optional<double> gap(std::optional<double> a, std::optional<double> b) {
  return known(a) && known(b) ? std::optional(std::abs(*a - *b)) : std::nullopt;
}

/// The own house as the market shows it, with the settings filling its gaps.
Hotel own_profile(std::span<const Hotel> hotels, const config::HotelConfig& configured) {
  const auto listed = std::ranges::find_if(hotels, &Hotel::is_subject);
  Hotel own = listed == hotels.end() ? Hotel() : *listed;
  if (!known(own.stars)) own.stars = configured.stars;
  if (!own.area) own.area = configured.area;
  return own;
}

struct Tier {
  std::string_view label;
  /// None for the whole town.
  std::optional<std::vector<std::uint32_t>> areas;
};

// With own area 3 and focus areas 3 and 5, the tiers are {3}, {3, 5} and the town. With focus area
// 3 alone, the first is left out, as it would repeat the second. The focus areas need not contain
// the own area, so a later tier can hold fewer hotels than an earlier one.
std::vector<Tier> tiers_around(const Hotel& own, const config::MarketConfig& market) {
  const auto focus = config::strategy::area_list(market.focus_areas);
  std::vector<Tier> tiers;
  if (own.area && focus != std::vector{*own.area}) {
    tiers.push_back({"own area", std::vector{*own.area}});
  }
  if (!focus.empty()) tiers.push_back({"focus areas", focus});
  tiers.push_back({"the whole town", std::nullopt});
  return tiers;
}

struct Choice {
  Hotels hotels;
  std::string_view tier = "none";
};

// Borrows the hotels and the market settings, so both must outlive it. `tolerance_` is computed
// from `market_`, which must stay declared before it.
class Search {
 public:
  Search(std::span<const Hotel> hotels, const model::EffectiveConfig& config)
      : hotels_(hotels),
        market_(config.market),
        own_(own_profile(hotels, config.primary_hotel)),
        tolerance_(std::max(0.0, market_.auto_compset_star_tolerance)) {}

  /// The first tier with `wanted` candidates, else the one with the most.
  [[nodiscard]] Choice widen(std::uint64_t wanted) const {
    Choice best;
    const auto tiers = tiers_around(own_, market_);
    for (const Tier& tier : tiers) {
      Hotels found = candidates(tier, tolerance_);
      // On equal counts the earlier tier stays.
      if (found.size() > best.hotels.size()) best = {std::move(found), tier.label};
      if (best.hotels.size() >= wanted) return best;
      if (&tier == &tiers.back()) break;
      BV_INFO("too few comparable properties; widening comp-set search", {"tier", tier.label},
              {"found", best.hotels.size()}, {"wanted", wanted});
    }
    Hotels relaxed = candidates(tiers.back(), std::nullopt);
    // The relaxed search finds at least every hotel of the tiers before, so an equal count means
    // that nothing was gained. Type, comparable stars and activity are still required.
    if (relaxed.size() <= best.hotels.size()) return best;
    BV_WARN("relaxing the star tolerance to fill the comp set", {"found", relaxed.size()},
            {"wanted", wanted}, {"tolerance", tolerance_});
    return {std::move(relaxed), "the whole town, star tolerance relaxed"};
  }

  /// Lower is more like the own house.
  [[nodiscard]] double unlikeness(const Hotel& hotel) const {
    // An unknown difference costs half a unit, between a perfect match and a clear mismatch. The
    // cap of two units keeps one extreme difference from outweighing all else.
    const auto part = [](std::optional<double> difference, double unit) {
      return difference ? std::min(*difference / unit, 2.0) : 0.5;
    };
    const auto here = valid_location(own_);
    const auto there = valid_location(hotel);
    const auto km =
        here && there ? std::optional(catalogue::distance_km(*there, *here)) : std::nullopt;
    // With a tolerance of 1, a gap of one star, one review point and 5 km gives 0.45 * 1 + 0.2 *
    // 0.5 + 0.35 * 2 = 1.25. The floor of 0.5 prevents a division by zero when the tolerance is 0.
    return 0.45 * part(gap(hotel.stars, own_.stars), std::max(tolerance_, 0.5)) +
           0.2 * part(gap(hotel.review_score, own_.review_score), 2) + 0.35 * part(km, 2);
  }

 private:
  // A hotel without an area passes only in the whole-town tier, while an unknown star gap passes
  // any tolerance. The binary search needs the tier's areas in ascending order.
  [[nodiscard]] bool candidate_ok(const Hotel& hotel, const Tier& tier,
                                  std::optional<double> tolerance) const {
    const auto star_gap = gap(hotel.stars, own_.stars);
    return hotel.active && !hotel.is_subject &&
           catalogue::type_allowed(market_, hotel.accommodation_type) &&
           catalogue::stars_match(hotel.stars, market_.comparable_stars, market_.include_unrated) &&
           (!tier.areas || (hotel.area && std::ranges::binary_search(*tier.areas, *hotel.area))) &&
           (!tolerance || !star_gap || *star_gap <= *tolerance + kStarSlack);
  }

  [[nodiscard]] Hotels candidates(const Tier& tier, std::optional<double> tolerance) const {
    Hotels found;
    for (const Hotel& hotel : hotels_) {
      if (candidate_ok(hotel, tier, tolerance)) found.push_back(&hotel);
    }
    return found;
  }

  std::span<const Hotel> hotels_;
  const config::MarketConfig& market_;
  Hotel own_;
  double tolerance_;
};

// Keeps the order of the entries and the first of any duplicates, compared after trimming.
std::vector<std::string> named_keys(std::span<const std::string> entries) {
  std::vector<std::string> keys;
  for (const std::string& entry : entries) {
    const std::string_view key = util::trim(entry);
    if (!key.empty() && std::ranges::find(keys, key) == keys.end()) keys.emplace_back(key);
  }
  return keys;
}

}  // namespace

std::vector<std::string> select_comp_set(std::span<const Hotel> hotels,
                                         const model::EffectiveConfig& config) {
  // Named keys are neither looked up in `hotels` nor cut to the automatic size.
  if (!config.market.compset.empty()) {
    if (auto keys = named_keys(config.market.compset); !keys.empty()) return keys;
    BV_WARN("configured comp set holds no usable hotel keys; deriving one instead");
  }
  const std::uint64_t wanted = config.market.auto_compset_size;
  if (wanted == 0) return {};

  const Search search(hotels, config);
  const Choice choice = search.widen(wanted);
  std::vector<std::pair<double, std::string_view>> ranked;
  for (const Hotel* hotel : choice.hotels)
    ranked.emplace_back(search.unlikeness(*hotel), hotel->key);
  // Equal scores are ordered by key, so the choice does not depend on the order of `hotels`.
  std::ranges::sort(ranked);
  if (ranked.size() > wanted) ranked.resize(wanted);

  std::vector<std::string> keys;
  for (const auto& [score, key] : ranked) keys.emplace_back(key);
  BV_INFO("automatic comp set selected", {"selected", keys.size()}, {"wanted", wanted},
          {"tier", choice.tier});
  return keys;
}

}  // namespace belvora::engine::stats
