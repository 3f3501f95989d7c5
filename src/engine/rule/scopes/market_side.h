#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rule/scopes/rivals.h"

namespace belvora::engine::rule::scopes {

using MarketPtr = std::shared_ptr<const Market>;
using FiguresPtr = std::shared_ptr<const ScopeFigures>;

/// What a rule's functions ask the market through. It works out each expression and each night's
/// figures once, and notes what the rule asked that the reads do not cover.
class MarketSide {
 public:
  /// A night as a rule names it: with a text that is no date, it is an empty market.
  struct Night {
    std::optional<Date> date;
    RoomClass room;
  };

  /// The market of a fallback list that answers a question.
  struct Choice {
    MarketPtr market;
    FiguresPtr figures;
  };

  /// What the rule has asked since these were last taken.
  struct Findings {
    struct Asked {
      MarketPtr market;
      /// For a place in it, which says more about the rule's market than any other question.
      bool placed;
    };

    ByNight<Asked> asked;
    std::vector<model::ReadNeed> needs;
    std::uint64_t uncovered = 0;
  };

  MarketSide(const SituationInputs& inputs, std::span<const NightToPrice> nights);

  [[nodiscard]] const Rivals& rivals() const { return rivals_; }
  /// The rule's comparison market.
  [[nodiscard]] const Market& town() const { return *town_; }

  /// Asks nothing of the reads.
  FiguresPtr figures_for(const Market& market, NightToPrice night);

  /// Where the reads do not cover the demand, it notes what to read. In planning it then answers
  /// with made-up prices, so that the rule goes on as it would with a read market.
  FiguresPtr figures_with_demand(const Market& market, Night night, Demand demand);

  /// The first market of the list with at least `need` comparable prices. Both choices are none for
  /// a list that cannot be read.
  std::optional<Choice> placed_choice(std::string_view list, Night night, std::int64_t need);
  /// The first market with a comparable price, else the first with any house, else the first.
  std::optional<Choice> first_choice(std::string_view list, Night night, Demand demand);

  /// The lowest plausible price among the rivals whose name matches.
  std::optional<Cents> rival_price(std::string_view pattern, Night night);

  /// The list in German words.
  std::optional<std::string> label_of(std::string_view list);

  Findings take_findings();

 private:
  template <typename T>
  using ByText = std::map<std::string, T, std::less<>>;

  /// A rule can name any number of markets, so all of this is dropped when it grows too large.
  struct Cache {
    ByText<std::shared_ptr<const std::vector<MarketPtr>>> lists;
    ByText<MarketPtr> markets;
    ByText<ByNight<FiguresPtr>> figures;
    ByText<std::vector<bool>> named;
    std::size_t bytes = 0;
  };

  /// Empty when the list cannot be read.
  std::shared_ptr<const std::vector<MarketPtr>> markets_of(std::string_view list);
  MarketPtr market_of(Scope scope);
  void make_room(std::size_t bytes);
  void note_need(model::ReadNeed need);
  void note_asked(const MarketPtr& market, Night night, bool placed);

  Rivals rivals_;
  bool planning_;
  Cache cache_;
  MarketPtr town_;
  Findings findings_;
  std::size_t merged_needs_ = 0;
};

}  // namespace belvora::engine::rule::scopes
