#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/filter.h"
#include "model/observation.h"
#include "util/date.h"

/// Reads a town's market from the booking site, in the format of docs/market-source.md.
namespace belvora::site {

/// How observations, the ledger and the houses' keys name the site.
inline constexpr std::string_view kSource = "booking";

struct Destination {
  /// `config::City::dest_id`.
  std::string id;
  std::string currency;
};

/// One list of the site. It is always walked to its end.
struct Search {
  Date night;
  std::uint8_t guests = 2;
  model::Filter houses;

  bool operator==(const Search&) const = default;
};

/// Why a batch ended before its last search did.
enum class Halt : std::uint8_t { kPageCap, kRefused, kSilent };
constexpr auto enum_words(Halt) {
  return util::words("page_cap", "refused", "silent");
}

struct Batch {
  /// One for each search that was begun, in their order. A read with an error has no observations.
  std::vector<model::ReadResult> reads;
  std::optional<Halt> halt;
  /// The calls that have gone unanswered since the lane's last answer.
  std::uint32_t unanswered = 0;
};

}  // namespace belvora::site
