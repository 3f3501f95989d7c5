/*
 * Works out which houses have to be searched for each night, judged from the columns, tables and
 * functions that the rule was recorded reading. The town's comparable houses are asked for
 * whatever the rule reads, and `further_lists` adds filters for the other groups in use.
 * `read_needs` turns each filter that is not empty into one need per night. Columns are matched by
 * name as text, so the names must agree with those declared for the `night` table.
 */
#include "engine/rule/situation/needs.h"

#include <algorithm>

#include "engine/rule/setup.h"
#include "util/text.h"

namespace belvora::engine::rule::situation {
namespace {

using model::Filter;

/// The quoted first argument of each `rival_price` in the text; none when a call has another kind.
std::vector<LikePattern> name_patterns(std::string_view rule) {
  constexpr std::string_view kFunction = "rival_price";
  std::vector<LikePattern> patterns;
  for (std::size_t at = rule.find(kFunction); at != std::string_view::npos;
       at = rule.find(kFunction)) {
    // Only the function name is cut off, so a further call nested in the arguments is still found.
    // For `rival_price( '%inn%', 2)` the blank after the bracket is trimmed, the quote dropped,
    // and `%inn%` taken up to the next quote.
    rule.remove_prefix(at + kFunction.size());
    if (!rule.contains('(')) break;
    std::string_view argument = util::trim_start(rule.substr(rule.find('(') + 1));
    // One call without a literal name discards the patterns of all calls, and `named_rivals` then
    // returns the default filter, the same one that the `market` and `rival` tables ask for.
    if (!argument.starts_with('\'')) return {};
    argument.remove_prefix(1);
    patterns.emplace_back(argument.substr(0, argument.find('\'')));
  }
  return patterns;
}

Filter named_rivals(const Context& context) {
  const std::vector<LikePattern> patterns = name_patterns(context.inputs.rule());
  if (patterns.empty()) return {};
  std::vector<const model::Hotel*> named;
  for (const scopes::Rivals::House& house : context.market.rivals().houses()) {
    const auto matches = [&](const LikePattern& name) { return name.like_match(house.lower_name); };
    if (std::ranges::any_of(patterns, matches)) named.push_back(&house.hotel);
  }
  return scopes::filter_holding(named);
}

bool reads_night(const exec::RecordedReads& reads, std::initializer_list<const char*> columns) {
  const auto table = reads.columns.find("night");
  return table != reads.columns.end() && std::ranges::any_of(columns, [&](const char* name) {
           return table->second.contains(name);
         });
}

/// The lists beside the comparison market's, each to be read whole.
std::vector<Filter> further_lists(const exec::RecordedReads& reads, const Context& context) {
  using scopes::Houses;
  const auto filter_of = [&](scopes::ScopeWord word, Houses houses) {
    return read_filter(scopes::Scope(std::move(word)), context.comparison(), houses);
  };
  std::vector<Filter> lists;
  if (reads_night(reads, {"every_n", "rank_ist"}))
    lists.push_back(context.market.town().every_filter);
  if (reads.columns.contains("market") || reads.columns.contains("rival")) lists.emplace_back();
  // These come from the demand signal, either directly or through the pressure that `pace_figures`
  // works with. `occupancy` and `rooms_booked` are absent because the stock alone gives them.
  if (reads_night(reads,
                  {"pressure", "sold_out_share", "price_index", "drift", "expected_occupancy",
                   "usual_occupancy", "demand_left", "behind_curve", "ahead_of_curve"})) {
    lists.push_back(town_filter(context.inputs.config.market));
  }
  if (reads_night(reads, {"compset_n", "compset_median", "compset_cheapest"})) {
    lists.push_back(filter_of(scopes::word::Compset{}, Houses::kEvery));
  }
  if (reads_night(reads, {"area_n", "area_median", "area_cheapest"})) {
    lists.push_back(filter_of(scopes::word::OwnArea{}, Houses::kComparable));
  }
  if (reads.functions.contains("rival_price")) lists.push_back(named_rivals(context));
  return lists;
}

}  // namespace

std::vector<model::ReadNeed> read_needs(const exec::RecordedReads& reads, const Context& context) {
  std::vector<model::ReadNeed> needs;
  const auto need = [&](const Filter& houses, std::optional<model::PartialWalk> walk) {
    if (filter_is_empty(houses)) return;
    for (const NightToPrice night : context.nights) needs.push_back(night.need(houses, walk));
  };
  // These columns depend on the whole spread of prices. `cheapest` is not among them, so a rule
  // that reads it alone stays with `kFirstPages`.
  const bool reads_distribution =
      reads_night(reads, {"n", "p10", "p25", "median", "mean", "p75", "p90", "dearest"});
  need(context.market.town().comparable_filter,
       reads_distribution ? std::nullopt : std::optional(scopes::kFirstPages));
  for (const Filter& houses : further_lists(reads, context)) need(houses, std::nullopt);
  return needs;
}

}  // namespace belvora::engine::rule::situation
