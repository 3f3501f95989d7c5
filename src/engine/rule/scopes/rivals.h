#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "catalogue/classify.h"
#include "engine/rule/inputs.h"
#include "engine/rule/like_pattern.h"
#include "engine/rule/scopes/figures.h"
#include "engine/rule/scopes/scope.h"
#include "model/comparison_market.h"

namespace belvora::engine::rule::scopes {

/// A scope with what follows from it for one house, whatever the night.
struct Market {
  Scope scope;
  std::string key;
  model::Filter comparable_filter;
  model::Filter every_filter;
  /// For each of `TownMarket::houses()`, supposing that its offer is a comparable one.
  std::vector<Match> matches;
};

/// The town's market as one house sees it on the nights that it prices. It copies no offer, and
/// classifies each competing house once.
class Rivals {
 public:
  struct House {
    const model::Hotel& hotel;
    /// Active, and none of the program's own.
    bool competes;
    /// Says nothing of an offer.
    catalogue::MarketEntry entry;
    std::string lower_name;
  };

  struct Night {
    /// Cheapest first. Those of houses that do not compete are among them.
    std::span<const model::MarketRow> offers;
    std::span<const model::LedgerRead> reads;
    std::vector<Cents> implausible;

    [[nodiscard]] bool is_plausible(Cents price) const;
  };

  Rivals(const SituationInputs& inputs, std::span<const NightToPrice> nights);
  Rivals(const Rivals&) = delete;
  Rivals& operator=(const Rivals&) = delete;

  [[nodiscard]] const model::ComparisonMarket& comparison() const { return comparison_; }
  /// In the order of `TownMarket::houses()`.
  [[nodiscard]] std::span<const House> houses() const { return houses_; }
  [[nodiscard]] std::size_t house_index(const model::MarketRow& offer) const {
    return town_->house_index(offer);
  }
  /// A night that the house does not price has neither offers nor reads.
  [[nodiscard]] const Night& on(NightToPrice night) const;

  [[nodiscard]] Market market_of(Scope scope) const;
  [[nodiscard]] ScopeFigures figures_for(const Market& market, NightToPrice night) const;

  /// For each of `houses()`, whether its name matches.
  [[nodiscard]] std::vector<bool> named(const LikePattern& pattern) const;

 private:
  std::shared_ptr<const TownMarket> town_;
  model::ComparisonMarket comparison_;
  ReadsByNight reads_;
  std::vector<House> houses_;
  ByNight<Night> nights_;
};

}  // namespace belvora::engine::rule::scopes
