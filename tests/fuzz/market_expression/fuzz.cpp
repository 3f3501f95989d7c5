/*
 * Parses the bytes as a list of markets, runs each through describing and filtering, then turns it
 * into its key and parses that back. The market and its reread key are compared by whether they
 * match the same sample houses.
 */
#include <cstdint>
#include <cstdlib>

#include "engine/rule/scopes/expression.h"

using namespace belvora;
using namespace belvora::engine::rule::scopes;

// Any bytes give markets or none. A market's key, which is stored and read again, holds the same
// houses as the market.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const model::ComparisonMarket kMarket{
      .own_area = 107, .header_kinds = {204}, .town_areas = {{.id = 107, .number = 7}}};
  // The second house names neither a distance nor an area, so that conditions also meet values
  // left at their defaults.
  static const catalogue::MarketEntry kEntries[] = {
      {.distance_km = 1, .area = 107, .kind = "hotel", .in_compset = true, .stars = 3},
      {.kind = "bnb", .in_place = false, .stars_comparable = false}};

  const auto list = parse_list({reinterpret_cast<const char*>(data), size});
  for (const Scope& scope : list.value_or(std::vector<Scope>())) {
    describe(scope, kMarket);
    read_filter(scope, kMarket, Houses::kComparable);
    const std::string key = scope_key(scope);
    if (key.size() > 400) continue;
    const auto again = parse_expression(key);
    if (!again) std::abort();
    for (const auto& entry : kEntries) {
      if (matches_hotel(*again, entry, kMarket) != matches_hotel(scope, entry, kMarket))
        std::abort();
    }
  }
  return 0;
}
