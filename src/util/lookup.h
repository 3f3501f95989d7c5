#pragma once

#include <optional>

namespace belvora::util {

/// What `map` holds under `key`; null when it holds nothing.
template <typename Map, typename Key = Map::key_type>
const Map::mapped_type* find_in(const Map& map, const Key& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

/// A copy of that.
template <typename Map, typename Key = Map::key_type>
std::optional<typename Map::mapped_type> value_in(const Map& map, const Key& key) {
  const auto* found = find_in(map, key);
  return found ? std::optional(*found) : std::nullopt;
}

}  // namespace belvora::util
