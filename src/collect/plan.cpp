/*
 * Decides what to read and how to portion it, without touching the store, the site or a clock:
 * time and ledger are passed in. Needs become at most one search a night, dropped where the given
 * reads cover them, and `rest_failing` then removes those that failed too recently. `next_round`
 * cuts the remaining list from the front, so the order by night that `plan_searches` produces has
 * to be kept.
 */
#include "collect/plan.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

#include "engine/rule/scopes/coverage.h"

namespace belvora::collect {

namespace scopes = engine::rule::scopes;

std::vector<model::LedgerRead> current_reads(std::vector<model::LedgerRead> ledger,
                                             const config::CollectionConfig& settings,
                                             UtcTime now) {
  // The limit depends on how far off the night is, counted from the Vienna date of `now`. A read
  // whose age equals its limit is already outdated.
  const Date today = util::in_vienna(now).date;
  std::erase_if(ledger, [&](const model::LedgerRead& read) {
    return util::age_minutes(read.fetched_at, now) >=
           settings.outdated_after(read.stay_date - today).count();
  });
  return ledger;
}

// The matching reads are judged together, so several that each list some of the houses can cover
// the search between them.
bool is_covered(const site::Search& search, std::span<const model::LedgerRead> reads) {
  std::vector<model::LedgerRead> of_night;
  std::ranges::copy_if(reads, std::back_inserter(of_night), [&](const model::LedgerRead& read) {
    return read.stay_date == search.night && read.occupancy == search.guests;
  });
  return scopes::read_coverage(search.houses, of_night).complete;
}

Plan plan_searches(std::span<const model::ReadNeed> needs, std::span<const Date> nights,
                   std::span<const model::LedgerRead> current) {
  struct Wanted {
    model::Filter houses;
    bool covered = true;
  };
  const std::set<Date> asked(nights.begin(), nights.end());
  std::map<Date, Wanted> by_night;
  for (const auto& need : needs) {
    if (!asked.contains(need.night) || filter_is_empty(need.houses)) continue;
    // The first need of a night seeds the entry with its own houses, so no default filter gets
    // into the union.
    Wanted& wanted = by_night.try_emplace(need.night, need.houses).first->second;
    wanted.houses = scopes::union_filters(wanted.houses, need.houses);
    // Each need is checked with its own houses. One uncovered need is enough for a search, which
    // then asks for the covered needs' houses as well.
    wanted.covered = wanted.covered && is_covered({need.night, kGuests, need.houses}, current);
  }

  Plan plan;
  for (auto& [night, wanted] : by_night) {
    if (wanted.covered) {
      ++plan.skipped;
    } else {
      plan.searches.push_back({night, kGuests, std::move(wanted.houses)});
    }
  }
  return plan;
}

std::chrono::minutes retry_pause(std::int64_t failures) {
  constexpr std::chrono::minutes kFirst{10};
  constexpr std::chrono::minutes kLongest{24 * 60};
  if (failures < 1) return {};
  auto pause = kFirst;
  // Three failures give 10, 20, 40 minutes. Eight give 1280; the ninth doubling step would give
  // 2560 and is cut to 1440. The loop stops once the limit is reached, so a huge count cannot
  // overflow.
  for (std::int64_t doubled = 1; doubled < failures && pause < kLongest; ++doubled) pause *= 2;
  return std::min(pause, kLongest);
}

void rest_failing(Plan& plan, std::span<const model::FailingRead> failing, UtcTime now) {
  const auto rests = [&](const site::Search& search) {
    return std::ranges::any_of(failing, [&](const model::FailingRead& read) {
      // A pause that ends exactly at `now` is over: after two failures, the last at 12:00, the
      // search is free again at 12:20.
      return read.stay_date == search.night && read.occupancy == search.guests &&
             now < read.failed_at + retry_pause(read.failures);
    });
  };
  plan.resting += std::erase_if(plan.searches, rests);
}

// Callers drop this many searches from the front of their list, which works because the batches
// are adjacent pieces of it.
std::size_t Round::size() const {
  std::size_t searches = 0;
  for (const auto batch : batches) searches += batch.size();
  return searches;
}

Round next_round(std::span<const site::Search> left, const config::CollectionConfig& settings,
                 Date today, std::uint32_t pages_left) {
  // Each lane gets its own share of the calls that are left. Close to the cap one lane takes them
  // all, so that several lists are not each cut short.
  constexpr std::size_t kFewestPagesOfLane = 100;

  const auto is_near = [&](const site::Search& search) {
    return search.night - today < settings.near_days;
  };
  // The near searches must stand first in `left`, since the count is used below as the length of
  // its front part.
  const auto near = static_cast<std::size_t>(std::ranges::count_if(left, is_near));
  if (near == 0) {
    return {.batches = {left.first(std::min<std::size_t>(left.size(), settings.slow_chunk))},
            .far = true};
  }

  // With 250 pages left, four tabs and 30 near searches, this gives two lanes. `fast_tabs` must be
  // at least 1, because `std::clamp` needs an upper bound no lower than its lower one.
  std::size_t lanes = std::clamp<std::size_t>(pages_left / kFewestPagesOfLane, 1,
                                              std::min<std::size_t>(settings.fast_tabs, near));
  left = left.first(std::min(near, lanes * settings.fast_per_tab));
  Round round;
  for (; lanes > 0; --lanes) {
    // Rounded up over the lanes still to fill: 7 searches on 3 lanes become 3, 2 and 2.
    const std::size_t share = (left.size() + lanes - 1) / lanes;
    round.batches.push_back(left.first(share));
    left = left.subspan(share);
  }
  return round;
}

}  // namespace belvora::collect
