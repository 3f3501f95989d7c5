/*
 * Answers a rule's market questions from caches laid over Rivals. The text of a list becomes
 * markets, a market and a night become figures, and a demand is then held against the coverage of
 * those figures. What is not covered gathers in the findings until take_findings hands them over.
 * The caches can be emptied in the middle of a question, so results are passed around as shared
 * pointers.
 */
#include "engine/rule/scopes/market_side.h"

#include "engine/rule/scopes/expression.h"
#include "sqlite/budget.h"
#include "util/lookup.h"
#include "util/text.h"

namespace belvora::engine::rule::scopes {
namespace {

// Tested before an entry is added, so the last entry may take the cache past it.
constexpr std::size_t kMaxCacheBytes = 64 << 20;
/// Rough costs of a cache entry, and of a character of an expression once it is parsed.
constexpr std::size_t kEntryBytes = 256;
constexpr std::size_t kBytesPerChar = 32;

constexpr Cents kMadeUpPrice = 100_eur;

// Complete and with `count` comparable prices, so a question for that place counts as answered.
FiguresPtr made_up_figures(std::int64_t count) {
  const SortedPrices prices = SortedPrices::repeated(kMadeUpPrice, count);
  const ReadCoverage complete{.complete = true};
  return std::make_shared<ScopeFigures>(ScopeFigures{prices, complete, prices, complete});
}

}  // namespace

// `town_` is built through market_of, which uses both `rivals_` and `cache_`, so those two must
// stay declared before it.
MarketSide::MarketSide(const SituationInputs& inputs, std::span<const NightToPrice> nights)
    : rivals_(inputs, nights), planning_(inputs.planning), town_(market_of(Scope())) {}

// The caller must hold the market itself: make_room may drop the cache's pointer to it before its
// key is used again.
FiguresPtr MarketSide::figures_for(const Market& market, NightToPrice night) {
  if (const auto* nights = util::find_in(cache_.figures, market.key)) {
    if (const auto* figures = util::find_in(*nights, night)) return *figures;
  }
  auto figures = std::make_shared<ScopeFigures>(rivals_.figures_for(market, night));
  // Comparable prices are a subset of `every`, so twice the latter stands for both lists.
  make_room(market.key.size() + 2 * sizeof(Cents) * figures->every.values().capacity());
  return cache_.figures[market.key][night] = std::move(figures);
}

FiguresPtr MarketSide::figures_with_demand(const Market& market, Night night, Demand demand) {
  // No house prices a night of 1970, so it stands in for a text that is no date.
  const NightToPrice asked{night.date.value_or(Date()), night.room};
  FiguresPtr figures = figures_for(market, asked);
  if (demand.is_covered_by(*figures)) return figures;

  // A text that is no date counts as uncovered too, but leaves no need, as there is no night to
  // read.
  ++findings_.uncovered;
  if (night.date) {
    note_need(
        asked.need(demand.is_about_comparable() ? market.comparable_filter : market.every_filter,
                   demand.walk_after(*figures)));
  }
  return planning_ ? made_up_figures(demand.place) : figures;
}

std::optional<MarketSide::Choice> MarketSide::placed_choice(std::string_view list, Night night,
                                                            std::int64_t need) {
  // This pointer keeps the markets alive if the cache is emptied while the loop runs.
  const auto markets = markets_of(list);
  for (const MarketPtr& market : *markets) {
    FiguresPtr figures = figures_with_demand(*market, night, Demand::nth_price(need));
    // In planning, an uncovered market comes back with `need` made-up prices, so it is chosen here
    // and the later markets are not asked.
    if (figures->comparable.size() >= need) {
      note_asked(market, night, true);
      return Choice{market, std::move(figures)};
    }
    if (sqlite::Budget::is_spent()) break;
  }
  return std::nullopt;
}

std::optional<MarketSide::Choice> MarketSide::first_choice(std::string_view list, Night night,
                                                           Demand demand) {
  std::optional<Choice> best;
  const auto markets = markets_of(list);
  for (const MarketPtr& market : *markets) {
    Choice choice{market, figures_with_demand(*market, night, demand)};
    if (choice.figures->comparable.size() > 0) {
      note_asked(market, night, false);
      return choice;
    }
    // Replaced at most once after the first market, when one with a house follows one without. If
    // the first is empty and the next two are sold out, the second stays.
    if (!best || (!best->figures->exists() && choice.figures->exists())) best = std::move(choice);
    if (sqlite::Budget::is_spent()) break;
  }
  return best;
}

std::optional<Cents> MarketSide::rival_price(std::string_view pattern, Night night) {
  if (!night.date) return std::nullopt;
  const std::vector<bool>* named = util::find_in(cache_.named, pattern);
  if (!named) {
    // Room is made before the entry is stored; the other way round, `named` could point into a
    // dropped cache.
    make_room(pattern.size() + rivals_.houses().size());
    named = &(cache_.named[std::string(pattern)] = rivals_.named(LikePattern(pattern)));
  }
  const Rivals::Night& seen = rivals_.on({*night.date, night.room});
  // The first match is returned, so the lowest price depends on the offers being in ascending
  // order of price. Coverage is not checked here and no need is noted.
  for (const model::MarketRow& offer : seen.offers) {
    const std::size_t house = rivals_.house_index(offer);
    if ((*named)[house] && rivals_.houses()[house].competes && !offer.is_sold_out &&
        offer.price > 0_ct && seen.is_plausible(offer.price)) {
      return offer.price;
    }
  }
  return std::nullopt;
}

std::optional<std::string> MarketSide::label_of(std::string_view list) {
  const auto markets = markets_of(list);
  if (markets->empty()) return std::nullopt;
  std::vector<std::string> labels;
  for (const MarketPtr& market : *markets) {
    labels.push_back(describe(market->scope, rivals_.comparison()));
  }
  return util::join(labels, ", sonst ");
}

// The merged count belongs to the list that is handed over. Kept, it would put off the first merge
// of the next one.
MarketSide::Findings MarketSide::take_findings() {
  findings_.needs = model::merge_read_needs(findings_.needs);
  merged_needs_ = 0;
  return std::exchange(findings_, {});
}

std::shared_ptr<const std::vector<MarketPtr>> MarketSide::markets_of(std::string_view list) {
  if (const auto* known = util::find_in(cache_.lists, list)) return *known;
  auto markets = std::make_shared<std::vector<MarketPtr>>();
  for (Scope& scope : parse_list(list).value_or(std::vector<Scope>())) {
    // A list cut short by the spent budget is returned but not cached, or later calls would take
    // it for the whole.
    if (sqlite::Budget::is_spent()) return markets;
    markets->push_back(market_of(std::move(scope)));
  }
  // An unreadable list is cached as an empty one, so it is not parsed again.
  make_room(list.size() * kBytesPerChar);
  return cache_.lists[std::string(list)] = std::move(markets);
}

MarketPtr MarketSide::market_of(Scope scope) {
  if (const auto* known = util::find_in(cache_.markets, scope_key(scope))) return *known;
  auto market = std::make_shared<Market>(rivals_.market_of(std::move(scope)));
  make_room(market->key.size() * kBytesPerChar + market->matches.size());
  return cache_.markets[market->key] = market;
}

// Drops everything at once. Call it before storing an entry, and keep no plain pointer or
// reference into the cache across it.
void MarketSide::make_room(std::size_t bytes) {
  if (cache_.bytes > kMaxCacheBytes) cache_ = {};
  cache_.bytes += kEntryBytes + bytes;
}

void MarketSide::note_need(model::ReadNeed need) {
  // A rule may ask the same millions of times. Merging as the list doubles keeps it short.
  constexpr std::size_t kFewNeeds = 4'096;
  findings_.needs.push_back(std::move(need));
  // The first merge comes at 4096 needs. If it leaves 1000, the next comes at 6096, so a list that
  // merging cannot shorten is not merged again on each call.
  if (findings_.needs.size() < kFewNeeds + 2 * merged_needs_) return;
  findings_.needs = model::merge_read_needs(findings_.needs);
  merged_needs_ = findings_.needs.size();
}

// Keeps one market per night and room: the first asked, unless a later question for a place
// replaces one that was not. Planning notes nothing, as its answers may rest on made-up prices.
void MarketSide::note_asked(const MarketPtr& market, Night night, bool placed) {
  if (planning_ || !night.date) return;
  const Findings::Asked asked{market, placed};
  Findings::Asked& kept =
      findings_.asked.try_emplace({*night.date, night.room}, asked).first->second;
  if (placed && !kept.placed) kept = asked;
}

}  // namespace belvora::engine::rule::scopes
