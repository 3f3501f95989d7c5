/*
 * Holds the text forms shared by the queries: clipped messages, and lists and standings as JSON.
 * Reading is lenient, so that a malformed text costs its own value and not the row around it.
 */
#include "store/queries/statements.h"

#include "json/codec.h"
#include "logging/log.h"
#include "util/text.h"

namespace belvora::store::queries {

std::string clip_text(std::string_view text) {
  constexpr std::size_t kMostCharacters = 500;
  return util::shorten(text, kMostCharacters);
}

// Logged at debug level only, since the caller cannot tell a malformed list from an empty one.
std::vector<std::string> json_string_list(std::string_view text) {
  auto list = json::from_text<std::vector<std::string>>(text);
  if (list) return *std::move(list);
  BV_DEBUG("ignoring malformed JSON string list", {"error", list.error()});
  return {};
}

}  // namespace belvora::store::queries

namespace belvora::sqlite {

std::string Codec<std::vector<std::string>>::write(const std::vector<std::string>& texts) {
  return json::to_text(texts);
}

std::optional<std::vector<std::string>> Codec<std::vector<std::string>>::read(const Cell& cell) {
  return read_parsed<std::vector<std::string>>(cell, store::queries::json_string_list);
}

std::string Codec<model::Standing>::write(const model::Standing& standing) {
  return json::to_text(standing);
}

// The outer optional says whether the cell could be read and is always set here. Broken JSON gives
// a set outer one with nothing inside, which the row reader takes as a valid value.
std::optional<std::optional<model::Standing>> Codec<std::optional<model::Standing>>::read(
    const Cell& cell) {
  return std::make_optional(read_parsed<model::Standing>(cell, [](std::string_view text) {
    auto standing = json::from_text<model::Standing>(text);
    return standing ? std::optional(*std::move(standing)) : std::nullopt;
  }));
}

}  // namespace belvora::sqlite
