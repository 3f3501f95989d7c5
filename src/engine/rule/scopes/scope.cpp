/*
 * Four recursive walks over a scope tree yield its key, its German label, its verdict on a hotel
 * and the filter for reading. Each ends in a `match` over the word at the leaf. Verdict and filter
 * first ask `needs_of` which of place, stars and kind the scope settles itself, and take the rest
 * from the market's header. The filter may let through more houses than the scope holds, since
 * `matches_hotel` decides afterwards on each entry.
 */
#include "engine/rule/scopes/scope.h"

#include <algorithm>

#include "catalogue/kinds.h"
#include "config/strategy/describe.h"
#include "engine/rule/scopes/coverage.h"
#include "util/text.h"

namespace belvora::engine::rule::scopes {
namespace {

using catalogue::MarketEntry;
using model::ComparisonMarket;
using model::Filter;
using enum Scope::Node;

// Joins several lambdas into one callable, so that overload resolution picks the case. A lambda
// for an exact word type beats a generic `const auto&` one, which therefore serves as the
// fallback; where there is no fallback, a new word in the variant fails to compile until it has a
// case.
template <typename... Cases>
struct Overloaded : Cases... {
  using Cases::operator()...;
};

// Naming `T` in the visit converts each case's result to it, so that one case may return a literal
// and the next a formatted string.
template <typename T, typename... Cases>
T match(const ScopeWord& word, Cases... cases) {
  return std::visit<T>(Overloaded{cases...}, word);
}

/// What a scope decides itself rather than leave to the header.
struct Names {
  bool place = false;
  bool stars = false;
  bool kind = false;
};

// The words left to the fallback name a place: town, city, areas, compset and radius. `city`
// counts too, which is how it lifts the header's restriction to the comparison market.
Names names_of(const ScopeWord& word) {
  return match<Names>(
      word, [](word::Stars) { return Names{.stars = true}; },
      [](word::AnyStars) { return Names{.stars = true}; },
      [](const word::Kind&) { return Names{.kind = true}; },
      [](word::AnyKind) { return Names{.kind = true}; },
      [](word::Everything) { return Names{true, true, true}; },
      [](const auto&) { return Names{.place = true}; });
}

/// What a "without" takes away names nothing.
Names needs_of(const Scope& scope) {
  if (scope.node == kWord) return names_of(scope.word);
  // Only the kept part counts: `town - s2` still takes its stars from the header, although it
  // mentions a star class.
  if (scope.node == kWithout) return needs_of(scope.parts.front());
  Names all;
  for (const Scope& part : scope.parts) {
    const Names names = needs_of(part);
    // A thing named in one part is settled for the whole tree. `area + s4` names place and stars,
    // so the header's place is not demanded of a four-star house elsewhere in the town.
    all = {all.place || names.place, all.stars || names.stars, all.kind || names.kind};
  }
  return all;
}

// Empty when the town has no area of that number. The callers then hold no house, read no area, or
// say in the label that the area is not in the town.
std::optional<std::uint32_t> area_id(word::AreaNumber area, const ComparisonMarket& market) {
  const auto found = std::ranges::find(market.town_areas, area.number, &model::TownArea::number);
  return found == market.town_areas.end() ? std::nullopt : std::optional(found->id);
}

std::string word_key(const ScopeWord& word) {
  return match<std::string>(
      word, [](word::Town) { return "town"; }, [](word::City) { return "city"; },
      [](word::OwnArea) { return "area"; },
      [](word::AreaNumber area) { return fmt::format("a{}", area.number); },
      [](word::Compset) { return "compset"; },
      [](word::Radius radius) { return fmt::format("km{}", radius.km); },
      [](word::Stars stars) {
        // Classes 4 to 4 give `s4`, classes 3 to 4 give `s3-4`.
        return stars.lowest == stars.highest ? fmt::format("s{}", stars.lowest)
                                             : fmt::format("s{}-{}", stars.lowest, stars.highest);
      },
      [](word::AnyStars) { return "sany"; }, [](const word::Kind& kind) { return "k_" + kind.key; },
      [](word::AnyKind) { return "kany"; }, [](word::Everything) { return "all"; });
}

std::string describe_stars(word::Stars stars) {
  // Must come before the test for equal bounds, which would call classes 0 to 0 "0-Sterne-Häuser".
  if (stars.highest == 0) return "Häuser ohne Sterne";
  if (stars.lowest == stars.highest) return fmt::format("{}-Sterne-Häuser", stars.lowest);
  // A range from 0 takes in the houses without stars, so the text says so: 0 to 3 reads "Häuser
  // bis 3 Sterne, ohne Sterne dazu".
  if (stars.lowest == 0)
    return fmt::format("Häuser bis {} Sterne, ohne Sterne dazu", stars.highest);
  return fmt::format("{}- bis {}-Sterne-Häuser", stars.lowest, stars.highest);
}

std::string describe_word(const ScopeWord& word, const ComparisonMarket& market) {
  const auto area_label = [&](std::optional<std::uint32_t> id, std::string unknown) {
    return id ? config::strategy::area_label(*id, market.town_areas) : std::move(unknown);
  };
  return match<std::string>(
      word, [&](word::Town) { return market.town_label; },
      [&](word::City) { return market.city_label; },
      [&](word::OwnArea) { return area_label(market.own_area, "eigene Lage (unbekannt)"); },
      [&](word::AreaNumber area) {
        return area_label(area_id(area, market),
                          fmt::format("Lage {} (nicht in Ihrer Stadt)", area.number));
      },
      [](word::Compset) { return "Vergleichsgruppe"; },
      [](word::Radius radius) {
        return fmt::format("Umkreis {} km", config::strategy::format_decimal_de(radius.km));
      },
      [](word::Stars stars) { return describe_stars(stars); },
      [](word::AnyStars) { return "jede Sterneklasse"; },
      [](const word::Kind& kind) { return fmt::format("Häuser der Art „{}“", kind.key); },
      [](word::AnyKind) { return "jede Hausart"; }, [](word::Everything) { return "jedes Haus"; });
}

std::string bracketed_if(bool needed, const std::string& text) {
  return needed ? "(" + text + ")" : text;
}

/// The parts of an all-of or an any-of, each as `text_of` writes it.
std::string joined_parts(const Scope& scope, std::string_view separator, auto text_of) {
  std::vector<std::string> texts;
  for (const Scope& part : scope.parts) {
    // An all-of binds tightest, so these parts need brackets within it: `(area + a3) & s4`. Within
    // an any-of they can stand bare.
    const bool binds_looser = part.node == kAnyOf || part.node == kWithout;
    texts.push_back(bracketed_if(scope.node == kAllOf && binds_looser, text_of(part)));
  }
  return util::join(texts, separator);
}

bool word_holds(const ScopeWord& word, const MarketEntry& entry, const ComparisonMarket& market) {
  // Absorbs rounding in the computed distance, so that a house right on the circle is inside.
  constexpr double kSlackKm = 1e-9;
  // The area cases test `entry.area` first because two empty optionals compare equal; without
  // that, a house of unknown area would lie in an own area that is unknown too. The fallback holds
  // for `city`, `sany`, `kany` and `all`.
  return match<bool>(
      word, [&](word::Town) { return entry.in_place; },
      [&](word::OwnArea) { return entry.area && entry.area == market.own_area; },
      [&](word::AreaNumber area) { return entry.area && entry.area == area_id(area, market); },
      [&](word::Compset) { return entry.in_compset; },
      [&](word::Radius radius) {
        // A house whose distance is unknown lies in no radius.
        return entry.distance_km && *entry.distance_km <= radius.km + kSlackKm;
      },
      [&](word::Stars stars) {
        return stars.lowest <= entry.stars && entry.stars <= stars.highest;
      },
      [&](const word::Kind& kind) { return entry.kind == kind.key; },
      [](const auto&) { return true; });
}

/// `places`, when given, answers for every word that names a place; in what a "without" takes
/// away, those words then take nothing.
bool holds(const Scope& scope, const MarketEntry& entry, const ComparisonMarket& market,
           std::optional<bool> places) {
  if (scope.node == kWord) {
    // Star and kind words are still tested on the entry when `places` is given. `all` also names a
    // place, so it is answered by `places` as well.
    return places && names_of(scope.word).place ? *places : word_holds(scope.word, entry, market);
  }
  const auto part_holds = [&](const Scope& part) { return holds(part, entry, market, places); };
  if (scope.node == kAllOf) return std::ranges::all_of(scope.parts, part_holds);
  if (scope.node == kAnyOf) return std::ranges::any_of(scope.parts, part_holds);
  // In `town - compset` with `places` true, the town answers true and the compset false, so the
  // scope holds. The flip depends on `places` being given, not on its value, so it stays false in
  // nested removals.
  return part_holds(scope.parts.front()) &&
         !holds(scope.parts.back(), entry, market, places ? std::optional(false) : std::nullopt);
}

// A scope that names stars or kind replaces the header's test of it: under `s2` a two-star house
// can be comparable whatever the header's star band. The offer itself must be comparable in either
// case.
bool is_comparable(const MarketEntry& entry, Names names) {
  return entry.offer_comparable && (names.stars || entry.stars_comparable) &&
         (names.kind || entry.kind_comparable);
}

// Radius and star words, like a kind without a code, leave the filter unset and so restrict
// nothing. Reading too much is harmless here, while reading too little would hide houses that
// `matches_hotel` accepts.
Filter word_filter(const ScopeWord& word, const ComparisonMarket& market) {
  const auto only_area = [](std::optional<std::uint32_t> id) {
    // An unknown area gives a list that is present but empty. Leaving it unset would mean every
    // area.
    return Filter{.areas = id ? std::vector{*id} : std::vector<std::uint32_t>()};
  };
  return match<Filter>(
      word, [&](word::Town) { return Filter{.areas = market.comparison_areas}; },
      [&](word::OwnArea) { return only_area(market.own_area); },
      [&](word::AreaNumber area) { return only_area(area_id(area, market)); },
      [&](word::Compset) { return market.compset_filter; },
      [](const word::Kind& kind) {
        const auto code = catalogue::kind_code(kind.key);
        return code ? Filter{.kinds = std::vector{*code}} : Filter{};
      },
      [](const auto&) { return Filter{}; });
}

Filter tree_filter(const Scope& scope, const ComparisonMarket& market) {
  if (scope.node == kWord) return word_filter(scope.word, market);
  Filter filter = tree_filter(scope.parts.front(), market);
  // What is taken away must not narrow the reading: its filter can be wider than its scope. In
  // `town - s2` the filter of `s2` is unrestricted, and subtracting it would leave nothing.
  if (scope.node == kWithout) return filter;
  const auto combine = scope.node == kAllOf ? intersect_filters : union_filters;
  // Starts from the first part's filter and not from `Filter{}`, which would make any union
  // unrestricted. It relies on the tree having at least one part here.
  for (const Scope& part : std::span(scope.parts).subspan(1)) {
    filter = combine(filter, tree_filter(part, market));
  }
  return filter;
}

}  // namespace

// Parts are written in the order in which they stand in the tree; nothing is sorted here.
std::string scope_key(const Scope& scope) {
  if (scope.node == kWord) return word_key(scope.word);
  if (scope.node != kWithout) {
    return joined_parts(scope, scope.node == kAllOf ? " & " : " + ", scope_key);
  }
  const Scope& kept = scope.parts.front();
  const Scope& removed = scope.parts.back();
  // Without its brackets `(a1 + a2) - s2` would have the same key as the any-of of `a1` and `a2 -
  // s2`. A removed part is bracketed unless it is a single word, so `town - (s4 - compset)`
  // differs from `town - s4 - compset`.
  return bracketed_if(kept.node == kAnyOf, scope_key(kept)) + " - " +
         bracketed_if(removed.node != kWord, scope_key(removed));
}

std::string describe(const Scope& scope, const ComparisonMarket& market) {
  if (scope.node == kWord) return describe_word(scope.word, market);
  const std::string_view separator = scope.node == kAllOf   ? ", "
                                     : scope.node == kAnyOf ? " oder "
                                                            : " ohne ";
  return joined_parts(scope, separator, [&](const Scope& part) { return describe(part, market); });
}

Match matches_hotel(const Scope& scope, const MarketEntry& entry, const ComparisonMarket& market) {
  const Names names = needs_of(scope);
  // A scope without a place word is bound to the header's place, just as if `town` were joined to
  // it.
  if (!names.place && !entry.in_place) return Match::kOutside;
  if (!holds(scope, entry, market, std::nullopt)) return Match::kOutside;
  return is_comparable(entry, names) ? Match::kComparable : Match::kInScope;
}

// Asking with places supposed true is not enough on its own. In `town - (s4 - compset)` a
// four-star compset house of the town is inside, yet with the removed compset answered false it
// would seem to be taken away.
bool comparable_anywhere(const Scope& scope, const MarketEntry& entry,
                         const ComparisonMarket& market) {
  const bool is_inside = matches_hotel(scope, entry, market) != Match::kOutside;
  return (is_inside || holds(scope, entry, market, true)) && is_comparable(entry, needs_of(scope));
}

Filter read_filter(const Scope& scope, const ComparisonMarket& market, Houses houses) {
  const Names names = needs_of(scope);
  Filter from_header;
  if (!names.place) from_header.areas = market.comparison_areas;
  // Kinds from the header narrow only the question about comparable houses; asked for every house,
  // those of other kinds must be read too. Empty `header_kinds` mean every kind, so they must not
  // become an empty list in the filter.
  if (houses == Houses::kComparable && !names.kind && !market.header_kinds.empty()) {
    from_header.kinds = market.header_kinds;
  }
  return intersect_filters(tree_filter(scope, market), from_header);
}

}  // namespace belvora::engine::rule::scopes
