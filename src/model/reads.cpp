/*
 * Folds repeated read needs into one, keeping the furthest walk.
 */
#include "model/reads.h"

#include <algorithm>
#include <map>
#include <tuple>

namespace belvora::model {
namespace {

std::optional<PartialWalk> further(std::optional<PartialWalk> a, std::optional<PartialWalk> b) {
  // None means the whole list, so it outweighs a partial walk.
  if (!a || !b) return std::nullopt;
  // Limits merge separately: (20, 90) and (30, 80) give (30, 90).
  return PartialWalk{std::max(a->listed, b->listed), std::max(a->frontier, b->frontier)};
}

}  // namespace

std::vector<ReadNeed> merge_read_needs(std::span<const ReadNeed> needs) {
  std::vector<ReadNeed> merged;
  // Keys refer to filters in `needs`, because those in `merged` move when it grows.
  std::map<std::tuple<Date, std::uint8_t, const Filter&>, std::size_t> places;
  for (const ReadNeed& need : needs) {
    const auto [place, is_new] =
        places.try_emplace({need.night, need.guests, need.houses}, merged.size());
    if (is_new) {
      merged.push_back(need);
    } else {
      auto& walk = merged[place->second].walk;
      walk = further(walk, need.walk);
    }
  }
  return merged;
}

}  // namespace belvora::model
