#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace belvora::config {
struct Config;
enum class RoomClass : std::uint8_t;
}  // namespace belvora::config
namespace belvora::model {
struct StatScope;
}

/// Reading a request's query. Nothing here refuses: a bad value counts as absent.
namespace belvora::server {

using Query = std::map<std::string, std::string, std::less<>>;

/// Decodes keys and values. Of a repeated key the first counts.
Query parse_query(std::string_view text);

/// "+" is a blank, and a "%" without two hexadecimal digits stays. The result is valid UTF-8.
std::string percent_decode(std::string_view text);
/// The bytes of a segment of a path, where "+" is itself.
std::string decode_segment(std::string_view text);

/// None also for an empty value.
std::optional<std::string_view> query_param(const Query& query, std::string_view key);
std::optional<std::uint64_t> query_u64(const Query& query, std::string_view key);

/// The key `class`; the double room when there is none.
config::RoomClass class_param(const Query& query);
/// The key `scope`; the whole town when it names no other.
model::StatScope scope_param(const Query& query);

/// The key of the house that `key` names, and else that of the primary house.
std::string house_for_request(const config::Config& config, std::optional<std::string_view> key);

}  // namespace belvora::server
