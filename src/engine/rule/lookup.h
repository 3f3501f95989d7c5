#pragma once

#include <optional>

namespace belvora::engine::rule {

/// The value under `key` in a map; null when there is none.
template <typename Map>
const typename Map::mapped_type* lookup(const Map& map, const auto& key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

/// The same as a copy.
template <typename Map>
std::optional<typename Map::mapped_type> value_at(const Map& map, const auto& key) {
  const auto* value = lookup(map, key);
  return value ? std::optional(*value) : std::nullopt;
}

}  // namespace belvora::engine::rule
