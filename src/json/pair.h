/*
 * Carries a pair as a two-element array. Reading checks the kind and the length before it touches
 * either half, and writing emits the halves in the same order.
 */
#pragma once

#include <utility>

#include "json/codec.h"

namespace belvora::json {

/// An array of exactly two values.
template <typename First, typename Second>
struct Codec<std::pair<First, Second>> {
  static bool read(Reader& reader, const Node& node, std::pair<First, Second>& out) {
    constexpr std::string_view kWanted = "a tuple of size 2";
    const auto* array = node.as<Node::Array>();
    if (!array) return reader.invalid_type(node, kWanted);
    if (array->size() != 2) return reader.invalid_length(node, array->size(), kWanted);
    // The && stops at a first half that fails, so the error already kept is not overwritten by one
    // from the second.
    return Codec<First>::read(reader, array->front(), out.first) &&
           Codec<Second>::read(reader, array->back(), out.second);
  }
  static void write(Writer& writer, const std::pair<First, Second>& pair) {
    writer.begin_array();
    json::write(writer, pair.first);
    json::write(writer, pair.second);
    writer.end_array();
  }
};

}  // namespace belvora::json
