/*
 * Takes one house from its rule text to a result. `run` checks the header, executes the text only
 * if that has no errors, and then collects what the market side noted while the rule asked its
 * questions. A house without a runnable rule goes through `without_rule`, which yields messages
 * and read requests but no prices. Faults are gathered as messages in the result instead of being
 * returned as errors.
 */
#include "engine/rule/price/price.h"

#include "config/strategy/header.h"
#include "engine/rule/price/answer.h"
#include "engine/rule/price/excerpt.h"
#include "engine/rule/price/nights.h"
#include "engine/rule/scopes/market_side.h"
#include "engine/rule/setup.h"
#include "logging/log.h"
#include "util/lookup.h"
#include "util/text.h"

namespace belvora::engine::rule::price {
namespace {

constexpr std::size_t kMaxRuleChars = 20'000;
constexpr std::string_view kLogTarget = "belvora::engine::rule::price";

std::vector<std::string> header_errors(const SituationInputs& inputs) {
  return config::strategy::read_strategy(inputs.rule(), inputs.town).errors;
}

void run_text(const SituationInputs& inputs, sqlite::Connection& db, RuleResult& result) {
  const std::string_view rule = util::trim(inputs.rule());
  if (rule.empty()) {
    result.errors.emplace_back("Die Regel ist leer.");
    return;
  }
  // Counts characters after trimming, not bytes, so an umlaut counts once.
  if (util::char_count(rule) > kMaxRuleChars) {
    result.errors.push_back(
        fmt::format("Die Regel ist länger als {} Zeichen.", count_text(kMaxRuleChars)));
    return;
  }
  const auto started = std::chrono::steady_clock::now();
  Answer answer(result);
  if (const auto ran = exec::run(db, rule, inputs.time_limit, answer); !ran) {
    // An earlier query of the same rule may already have left its answer in the result. Clearing
    // it keeps a failed run from pricing nights; the messages stay.
    result.answer.clear();
    result.errors.push_back(ran.error().message());
  } else if (result.columns.empty()) {
    // `Answer::end_query` fills the columns, so having none means that no query was read to its
    // end.
    result.errors.emplace_back(
        "Die Regel liefert keine Zeilen: sie braucht ein SELECT mit date, room und price.");
  }
  result.ms = milliseconds_since(started);
}

void take_findings(const SituationInputs& inputs, Situation& situation, RuleResult& result) {
  scopes::MarketSide& side = *situation.market;
  // Must come after the rule has run, since its questions are what is collected here.
  scopes::MarketSide::Findings found = side.take_findings();
  result.uncertain = found.uncovered;
  result.needs = std::move(found.needs);
  // The situation has needs of its own besides those of the rule's questions. Duplicates may
  // remain.
  result.needs.insert(result.needs.end(), situation.needs.begin(), situation.needs.end());
  // Goes by the nights to price, so a question about any other night leaves no entry in
  // `night_markets`.
  for (const NightToPrice night : nights_to_price(inputs)) {
    const auto* asked = util::find_in(found.asked, night);
    if (!asked) continue;
    const scopes::Market& market = *asked->market;
    const scopes::FiguresPtr figures = side.figures_for(market, night);
    result.night_markets[night] = {market.key, describe(market.scope, side.rivals().comparison()),
                                   figures->comparable_coverage, figures->comparable.values()};
  }
}

void log_run(const SituationInputs& inputs, const RuleResult& result, std::uint64_t total_ms) {
  BV_LOG(kDebug, kLogTarget, "the rule ran", {"hotel", inputs.house().key()},
         {"built_ms", total_ms - std::min(result.ms, total_ms)}, {"run_ms", result.ms});
  // While planning, unread markets are expected and would only fill the log.
  if (result.uncertain > 0 && !inputs.planning) {
    BV_LOG(kDebug, kLogTarget, "market answers not certain from the reads at hand",
           {"hotel", inputs.house().key()}, {"uncertain", result.uncertain});
  }
}

}  // namespace

bool is_runnable(const SituationInputs& inputs) {
  return util::has_text(inputs.rule()) && header_errors(inputs).empty();
}

RuleResult run(const SituationInputs& inputs, Situation& situation,
               std::optional<std::chrono::steady_clock::time_point> built_since) {
  RuleResult result{.errors = header_errors(inputs)};
  if (result.errors.empty()) run_text(inputs, situation.db, result);
  // Done even after a failed or skipped run, so that missing reads are still asked for.
  take_findings(inputs, situation, result);
  // Logged before the excerpt is made, whose queries would otherwise count as building time.
  if (built_since) log_run(inputs, result, milliseconds_since(*built_since));
  if (inputs.describe) result.excerpt = data_excerpt(inputs, situation.db);
  return result;
}

RuleResult without_rule(const SituationInputs& inputs) {
  RuleResult result{.errors = header_errors(inputs)};
  if (!util::has_text(inputs.rule())) {
    // Replaces whatever the header check said, so a house without a rule gets this one sentence
    // alone.
    result.errors = {"Das Haus hat noch keine Preisstrategie: ohne Regel gibt es keinen SOLL."};
  }
  const model::Filter houses = comparison_filter(inputs.config);
  for (const NightToPrice night : nights_to_price(inputs)) {
    // Asks for the comparison market on each night to price, although no rule has named a market
    // yet.
    result.needs.push_back(night.need(houses, scopes::kFirstPages));
  }
  return result;
}

RuleResult situation_failed(const Error& error) {
  return {
      .errors = {"Die Datenlage für die Regel konnte nicht aufgebaut werden: " + error.chain()}};
}

}  // namespace belvora::engine::rule::price
