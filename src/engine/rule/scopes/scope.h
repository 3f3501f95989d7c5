#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "catalogue/classify.h"
#include "model/comparison_market.h"
#include "model/filter.h"

/// Which houses of the town form the market for one question of a rule. Whatever of place, stars
/// and kind a scope does not name comes from the rule's header.
namespace belvora::engine::rule::scopes {

namespace word {

/// The rule's comparison market.
struct Town {};
/// The whole town.
struct City {};
struct OwnArea {};
/// By the number that rules call it, not by its id.
struct AreaNumber {
  std::uint32_t number;
};
struct Compset {};
struct Radius {
  double km;
};
/// Class 0 is a house without stars.
struct Stars {
  std::uint8_t lowest;
  std::uint8_t highest;
};
struct AnyStars {};
struct Kind {
  std::string key;
};
struct AnyKind {};
struct Everything {};

}  // namespace word

using ScopeWord = std::variant<word::Town, word::City, word::OwnArea, word::AreaNumber,
                               word::Compset, word::Radius, word::Stars, word::AnyStars, word::Kind,
                               word::AnyKind, word::Everything>;

/// A default one is `town`.
struct Scope {
  enum class Node : std::uint8_t { kWord, kAllOf, kAnyOf, kWithout };

  Scope() = default;
  explicit Scope(ScopeWord leaf) : word(std::move(leaf)) {}
  Scope(Node kind, std::vector<Scope> children) : node(kind), parts(std::move(children)) {}

  Node node = Node::kWord;
  ScopeWord word;
  /// Two or more; of a "without", what is kept and what is taken away.
  std::vector<Scope> parts;
};

/// The canonical expression. Scopes with the same one are the same market.
std::string scope_key(const Scope& scope);

/// In German words.
std::string describe(const Scope& scope, const model::ComparisonMarket& market);

enum class Match : std::uint8_t { kOutside, kInScope, kComparable };

Match matches_hotel(const Scope& scope, const catalogue::MarketEntry& entry,
                    const model::ComparisonMarket& market);

/// Whether the entry is comparable, or would be if only it lay in the scope's place.
bool comparable_anywhere(const Scope& scope, const catalogue::MarketEntry& entry,
                         const model::ComparisonMarket& market);

/// Which houses of a scope are asked about.
enum class Houses : std::uint8_t { kComparable, kEvery };

/// What must have been read to know those houses.
model::Filter read_filter(const Scope& scope, const model::ComparisonMarket& market, Houses houses);

}  // namespace belvora::engine::rule::scopes
