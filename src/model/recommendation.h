#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/fields.h"
#include "model/market_stat.h"
#include "model/severity.h"
#include "model/stored_word.h"

namespace belvora::model {

/// The way from the current price to the target.
enum class PriceAction : std::uint8_t { kRaise, kKeep, kLower };

constexpr auto enum_words(PriceAction) {
  return util::words("RAISE", "KEEP", "LOWER");
}
inline PriceAction from_stored_word(PriceAction, std::string_view text) {
  return word_or(PriceAction::kKeep, text);
}

/// What decided the target: the house's rule, nothing (today's price stays), or the user.
enum class PriceBasis : std::uint8_t { kRule, kUnpriced, kHand };

constexpr auto enum_words(PriceBasis) {
  return util::words("rule", "unpriced", "hand");
}
inline PriceBasis from_stored_word(PriceBasis, std::string_view text) {
  return util::from_word<PriceBasis>(util::trim(text)).value_or(PriceBasis::kRule);
}

/// Where a target price stands in its market.
struct Standing {
  /// The comparison market in German words.
  std::string reference;
  /// 1 is the cheapest. Both count the own house.
  std::int64_t rank = 0;
  std::int64_t of_n = 0;
  /// What the rule wanted before a guard held it, and the rule's name.
  std::optional<Cents> goal;
  std::optional<std::string> goal_label;
  /// The guard that held the price, in words.
  std::optional<std::string> limit;
  /// The ladder's figure, when that was the guard.
  std::optional<std::int64_t> ladder;
  std::optional<Figures> market;
  /// False when the market is not read up to this price, so that `rank` is a lower bound.
  bool certain = true;
  /// The market expression that the night was priced against.
  std::optional<std::string> scope;

  bool operator==(const Standing&) const = default;
  static constexpr auto fields() {
    using json::field, json::required;
    using S = Standing;
    return json::record(
        "Standing", required("reference", &S::reference), required("rank", &S::rank),
        required("of_n", &S::of_n), field("goal", &S::goal), field("goal_label", &S::goal_label),
        field("limit", &S::limit), field("ladder", &S::ladder), field("market", &S::market),
        field("certain", &S::certain), field("scope", &S::scope));
  }
};

/// What a pricing pass makes of one room class of a house on one night.
struct Recommendation {
  std::string property_key;
  Date stay_date;
  RoomClass room_class = RoomClass::kDouble;
  PriceAction action = PriceAction::kKeep;
  /// The target less the current price; 0 without a current price.
  Cents delta;
  /// The SOLL.
  Cents target_price;
  /// The IST.
  std::optional<Cents> current_price;
  /// From 0 to 1.
  double confidence = 0;
  Severity severity = Severity::kGreen;
  Cents revenue_opportunity;
  /// The German lines of the night's card.
  std::vector<std::string> reasons;
  UtcTime computed_at;
  PriceBasis basis = PriceBasis::kRule;
  /// Rooms still free and rooms in all, as the hotel system says.
  std::optional<std::int64_t> available;
  std::optional<std::int64_t> total;
  std::optional<double> expected_occupancy;
  std::optional<Standing> standing;
  /// What the rule worked out, when a price set by hand stands in its place.
  std::optional<Cents> rule_price;

  bool operator==(const Recommendation&) const = default;
};

}  // namespace belvora::model
