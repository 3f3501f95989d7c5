#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/config.h"
#include "json/fields.h"
#include "util/result.h"
#include "views/board/property.h"

namespace belvora::engine {
class Engine;
}
namespace belvora::signals {
struct Signals;
}

/// All that the dashboard draws.
namespace belvora::views::board {

/// How current the market's reads are over the horizon.
struct Freshness {
  /// The unbroken run of current nights from today on: its last night and its length.
  std::optional<Date> through;
  std::uint64_t days = 0;
  std::uint64_t total = 0;
  /// The settings that decide what is current.
  std::uint16_t near_days = 0;
  std::uint64_t near_minutes = 0;
  std::uint64_t far_minutes = 0;
  /// One letter a night from today on: `c` current, `o` outdated, `u` unread.
  std::string nights;
  std::int64_t current = 0;
  std::int64_t near_current = 0;

  static constexpr auto fields() {
    using json::field;
    using F = Freshness;
    return json::record("Freshness", field("through", &F::through), field("days", &F::days),
                        field("total", &F::total), field("near_days", &F::near_days),
                        field("near_minutes", &F::near_minutes),
                        field("far_minutes", &F::far_minutes), field("nights", &F::nights),
                        field("current", &F::current), field("near_current", &F::near_current));
  }
};

/// The automatic sync.
struct Plan {
  bool is_on = false;
  std::uint32_t every_minutes = 0;
  /// Never in the past.
  std::optional<std::string> next_at;
  std::optional<std::string> last_at;
  std::optional<bool> last_ok;

  static constexpr auto fields() {
    using json::field;
    return json::record("Plan", field("auto", &Plan::is_on),
                        field("every_minutes", &Plan::every_minutes),
                        field("next_at", &Plan::next_at), field("last_at", &Plan::last_at),
                        field("last_ok", &Plan::last_ok));
  }
};

struct Board {
  UtcTime generated_at;
  std::optional<std::string> last_updated;
  bool collecting = false;
  Freshness freshness;
  bool stale = true;
  model::Severity severity = model::Severity::kAmber;
  std::string headline;
  /// Over all `properties`.
  Cents opportunity;
  /// `market::Town::areas_revision`.
  std::uint64_t market_rev = 0;
  Plan sync;
  /// The active houses, in settings order.
  std::vector<BoardProperty> properties;

  static constexpr auto fields() {
    using json::field;
    using B = Board;
    return json::record(
        "Board", field("generated_at", &B::generated_at), field("last_updated", &B::last_updated),
        field("collecting", &B::collecting), field("freshness", &B::freshness),
        field("stale", &B::stale), field("severity", &B::severity), field("headline", &B::headline),
        field("opportunity", &B::opportunity), field("market_rev", &B::market_rev),
        field("sync", &B::sync), field("properties", &B::properties));
  }
};

/// Which board: `days` nights from `today` on, with the own prices ranked in `scope`.
struct Extent {
  model::StatScope scope;
  Date today;
  std::int64_t days = 0;

  bool operator==(const Extent&) const = default;
};

/// Blocks. Fails only when the pass's results cannot be read: whatever else is unreadable is left
/// out.
Result<Board> build_board(engine::Engine& engine, const signals::Signals& signals,
                          const config::Config& settings, const Extent& extent);

}  // namespace belvora::views::board
