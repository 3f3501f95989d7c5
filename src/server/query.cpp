/*
 * Turns the raw query of a request into decoded keys and values, and those into typed parameters
 * with fallbacks. `parse_query` builds the map once per request, and the parameter readers then
 * look keys up through `query_param`. Path segments share the byte decoding but not the treatment
 * of "+".
 */
#include "server/query.h"

#include <charconv>

#include "config/config.h"
#include "model/market_stat.h"
#include "util/numbers.h"
#include "util/text.h"

namespace belvora::server {
namespace {

/// The byte that `text` begins with in the form %XX.
std::optional<char> escaped_byte(std::string_view text) {
  if (text.size() < 3 || text.front() != '%') return std::nullopt;
  const auto digits = text.substr(1, 2);
  unsigned char byte = 0;
  // The end pointer must reach the second digit: "%4G" stops after the "4" and is left as plain
  // text.
  if (std::from_chars(digits.begin(), digits.end(), byte, 16).ptr != digits.end()) {
    return std::nullopt;
  }
  return static_cast<char>(byte);
}

}  // namespace

Query parse_query(std::string_view text) {
  Query query;
  for (const auto piece : util::split(text, '&')) {
    const auto key = piece.substr(0, piece.find('='));
    if (key.empty()) continue;
    // The bound covers a piece without "=": for "a" it gives position 1, the end, and so an empty
    // value, where "a=b" gives 2 and "b".
    const auto value = piece.substr(std::min(key.size() + 1, piece.size()));
    query.try_emplace(percent_decode(key), percent_decode(value));
  }
  return query;
}

std::string percent_decode(std::string_view text) {
  // "+" is replaced before the escapes are decoded, so that "a%2Bb+c" becomes "a+b c" and an
  // escaped plus survives.
  return util::lossy_utf8(decode_segment(util::replace_all(text, "+", " ")));
}

std::string decode_segment(std::string_view text) {
  std::string bytes;
  while (!text.empty()) {
    const auto escaped = escaped_byte(text);
    bytes += escaped.value_or(text.front());
    text.remove_prefix(escaped ? 3 : 1);
  }
  return bytes;
}

std::optional<std::string_view> query_param(const Query& query, std::string_view key) {
  const auto found = query.find(key);
  if (found == query.end() || found->second.empty()) return std::nullopt;
  // The view points into the map, so `query` must outlive it.
  return found->second;
}

std::optional<std::uint64_t> query_u64(const Query& query, std::string_view key) {
  return util::parse_number<std::uint64_t>(util::trim(query_param(query, key).value_or("")));
}

RoomClass class_param(const Query& query) {
  const auto word = query_param(query, "class");
  return word ? config::room_class_from_text(*word) : RoomClass::kDouble;
}

model::StatScope scope_param(const Query& query) {
  return model::parse_scope_key(query_param(query, "scope").value_or(""))
      .value_or(model::StatScope::city());
}

std::string house_for_request(const config::Config& config, std::optional<std::string_view> key) {
  const auto* named = config.find_hotel(util::trim(key.value_or("")));
  return (named ? *named : config.primary_hotel).key();
}

}  // namespace belvora::server
