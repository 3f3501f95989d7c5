/*
 * Runs the bytes as a pricing rule over a small test town and checks each of the six
 * recommendations that come back. A result with neither columns nor errors also counts as a
 * failure.
 */
#include <cstdint>
#include <cstdlib>

#include "engine/rule/exec/rule_text.h"
#include "support/rule/rule_town.h"

using namespace belvora;

// Any rule ends in prices that the hotel system accepts, or leaves the current ones alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view rule(reinterpret_cast<const char*>(data), size);
  test::RuleTown town;
  town.populate(8, 2);
  town.time_limit = std::chrono::milliseconds(200);
  // The input's length picks the mode, so the rule text itself stays whole.
  town.planning = size % 2 == 1;
  town.reads.pop_back();

  engine::rule::exec::reads_clock(rule);
  const auto [cards, result] = town.price(rule);
  if (cards.size() != 6 || (result.columns.empty() && result.errors.empty())) std::abort();
  for (const model::Recommendation& card : cards) {
    const Cents target = card.target_price;
    const bool is_sound = card.basis == model::PriceBasis::kRule
                              ? target >= 10_eur && target <= 2'000_eur && target.value % 100 == 0
                              : target == card.current_price;
    if (!is_sound) std::abort();
  }
  return 0;
}
