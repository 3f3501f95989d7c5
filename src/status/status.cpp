/*
 * Condenses the store's recommendations and source health into one severity and headline. Control
 * runs through three stages: read_inputs fetches the data, picture_of reduces it to tallies and an
 * age, and judge picks the verdict. Only then does recompute write the outcome to signals.status,
 * in one update. If the read fails, the later stages are skipped and the status turns amber and
 * stale.
 */
#include "status/status.h"

#include <algorithm>
#include <cmath>

#include "logging/log.h"
#include "logging/or_empty.h"
#include "store/queries/progress.h"
#include "store/queries/results.h"
#include "store/store.h"
#include "views/opportunities.h"

namespace belvora::status {
namespace {

using model::Severity;

// The third failure in a row is the first that judge reports.
constexpr std::uint32_t kToleratedFailures = 2;

struct Inputs {
  std::optional<std::string> last_updated;
  std::vector<model::Recommendation> recommendations;
  std::vector<model::SourceHealth> sources;
};

struct Tally {
  std::int64_t count = 0;
  Cents total;

  void add(Cents opportunity) {
    ++count;
    total = Cents(util::saturating_add(total.value, opportunity.value));
  }
};

// The fields are unpacked by position in judge, and open and urgent share a type, so swapping them
// here would still compile but exchange their meaning.
struct Picture {
  Tally open;
  Tally urgent;
  /// In minutes; none when it cannot be told.
  std::optional<std::int64_t> age;
  bool stale = true;
};

struct Verdict {
  Severity severity;
  std::string headline;
};

Result<Inputs> read_inputs(sqlite::Connection& db) {
  // Failing to read the last update time fails the whole read; the other two reads go through
  // BV_OR_EMPTY instead.
  auto last_updated = BV_TRY(store::queries::last_update_time(db));
  return Inputs{
      std::move(last_updated),
      BV_OR_EMPTY(store::queries::current_recommendations(db),
                  "could not read current recommendations for status"),
      BV_OR_EMPTY(store::queries::source_health(db), "could not read source health for status")};
}

Picture picture_of(const Inputs& inputs, const config::Config& config, const util::Clock& clock) {
  Picture picture;
  const Date today = clock.today();
  for (const auto& it : inputs.recommendations) {
    const auto lead = it.stay_date - today;
    // Stays before today are left out. Comparisons with NaN are false, so a confidence that is not
    // finite is dropped here rather than left to the threshold.
    if (lead < 0 || !std::isfinite(it.confidence) ||
        !views::is_open_opportunity(it, config.ui.sidebar_min_confidence)) {
      continue;
    }
    picture.open.add(it.revenue_opportunity);
    // Both limits are inclusive: with urgent_lead_days at 7, a stay 7 days ahead can be urgent and
    // one 8 days ahead cannot. An urgent item is counted in open as well.
    if (lead <= config.ui.urgent_lead_days &&
        it.revenue_opportunity >= config.ui.urgent_opportunity) {
      picture.urgent.add(it.revenue_opportunity);
    }
  }
  if (inputs.last_updated) picture.age = util::age_minutes(*inputs.last_updated, clock.now());
  // The count() call drops the unit, so outdated_after has to give minutes to match the age. An
  // unknown age counts as stale.
  picture.stale = !picture.age || *picture.age >= config.collection.outdated_after(0).count();
  return picture;
}

std::string age_text(std::int64_t minutes) {
  // Division rounds down, so 89 gives "89 min", 90 gives "1 h", 2159 gives "35 h" and 2160 gives
  // "1 d". A negative age, as after the clock was set back, shows as "0 min".
  if (minutes < 90) return fmt::format("{} min", std::max<std::int64_t>(minutes, 0));
  if (minutes < 2160) return fmt::format("{} h", minutes / 60);
  return fmt::format("{} d", minutes / 1440);
}

Verdict judge(const Inputs& inputs, const Picture& picture, const config::UiConfig& ui) {
  const auto& [open, urgent, age, stale] = picture;
  // The first condition that holds decides, so the order of these tests is their ranking: urgent
  // moves hide a failing source, which hides stale prices, which hide ordinary opportunities.
  if (!inputs.last_updated) return {Severity::kAmber, "Waiting for first collection"};
  if (urgent.count > 0) {
    return {Severity::kRed, fmt::format("{} urgent {} · {} within {} days", urgent.count,
                                        urgent.count == 1 ? "move" : "moves",
                                        util::euro_text(urgent.total), ui.urgent_lead_days)};
  }
  for (const auto& it : inputs.sources) {
    // The headline names just the first enabled source over the limit, in the order of the list.
    if (!it.enabled || it.consecutive_failures <= kToleratedFailures) continue;
    return {Severity::kAmber, fmt::format("{} unavailable · showing last known prices",
                                          it.source == "booking" ? "Market" : it.source)};
  }
  if (stale) {
    return {Severity::kAmber, fmt::format("Prices {} old · press sync to read the market",
                                          age_text(age.value_or(0)))};
  }
  if (open.count == 0) return {Severity::kGreen, "Priced in line with the market"};
  return {Severity::kAmber, fmt::format("{} pricing {} · {}", open.count,
                                        open.count == 1 ? "opportunity" : "opportunities",
                                        util::euro_text(open.total))};
}

}  // namespace

void recompute(signals::Signals& signals, store::Store& store, const config::Config& config,
               const util::Clock& clock) {
  const auto inputs = store.with_reader(read_inputs);
  if (!inputs) {
    BV_WARN("status recompute could not read the store", {"error", inputs.error()});
    // Counts, total, sources and last update time are not assigned here, so a failed read does not
    // blank them.
    signals.status.update([](model::AppStatus& status) {
      status.severity = Severity::kAmber;
      status.stale = true;
      status.headline = "Status unavailable - database not readable";
    });
    return;
  }
  const Picture picture = picture_of(*inputs, config, clock);
  const Verdict verdict = judge(*inputs, picture, config.ui);
  signals.status.update([&](model::AppStatus& status) {
    status.collecting = signals.collection_running.is_set();
    status.severity = verdict.severity;
    // This reads the flag assigned above, so collecting has to be set first. The prefix changes
    // the text but not the severity.
    status.headline = (status.collecting ? "Refreshing - " : "") + verdict.headline;
    status.last_updated = inputs->last_updated;
    status.open_opportunities = picture.open.count;
    status.total_opportunity = picture.open.total;
    status.sources = inputs->sources;
    status.stale = picture.stale;
  });
}

}  // namespace belvora::status
