/*
 * Brings the store into shape before a collection reads anything: snapshots left running are
 * settled, then the town's areas are loaded. Store work goes through `runtime::blocking`, while
 * the fetch from the site is awaited so that a stop can break it off. Both steps use the settings,
 * day and destination fixed when the `Job` was made.
 */
#include "collect/job.h"

#include "collect/intake.h"
#include "collect/town_areas.h"
#include "config/settings_in_effect.h"
#include "logging/log.h"
#include "market/country.h"
#include "runtime/blocking.h"
#include "store/queries/hotels.h"
#include "store/queries/snapshots.h"
#include "store/store.h"

namespace belvora::collect {
namespace {

namespace queries = store::queries;

/// Whether one of them is the newest usable snapshot now.
Result<bool> settle(sqlite::Connection& db, UtcTime now) {
  // Taken before settling, which can change the answer: 7 before and 8 after gives true.
  const auto before = BV_TRY(queries::latest_snapshot_id(db));
  BV_TRY(queries::settle_orphans(db, now));
  return BV_TRY(queries::latest_snapshot_id(db)) != before;
}

}  // namespace

// Members are initialised in the order `Job` declares them: `destination` reads `settings`, and
// `site` reads both.
Job::Job(Context& surroundings, signals::StopMark mark)
    : context(surroundings),
      settings(context.settings.snapshot()),
      today(context.clock.today()),
      stop(mark),
      destination{settings->market.city.dest_id,
                  std::string(market::currency_for_country(settings->market.city.country))},
      site(context.launcher,
           {context.booking_url, destination, settings->collection, context.timings.answer}) {}

Task<> Job::settle_orphans() const {
  co_await runtime::blocking([this] {
    // The writer is held just for this statement, so it is released before `reprice_snapshot`
    // runs.
    const auto newest = settle(*context.store.lock_writer(), context.clock.now());
    if (!newest) BV_WARN("could not settle unfinished snapshots", {"error", newest.error()});
    // The board shows the newest snapshot's results, and this one was never priced.
    if (newest.value_or(false)) reprice_snapshot(context);
  });
}

Task<Result<>> Job::learn_areas() {
  const auto stored = BV_CO_TRY(co_await runtime::blocking([this] {
    return context.store.with_reader(
        [&](auto& db) { return queries::areas_of_city(db, destination.id); });
  }));
  if (stored.empty()) {
    // Empty when the stop came first; otherwise it holds the fetch's own result, which may still
    // be an error.
    auto fetched = co_await runtime::until(stop.stop_asked(), site.areas());
    if (!fetched) co_return fail(Error(std::string(kStoppedText)));
    const auto areas = BV_CO_TRY(*std::move(fetched), "fetching the town's areas");
    BV_CO_TRY(co_await runtime::blocking([&] {
      return queries::replace_areas(*context.store.lock_writer(), destination.id, areas,
                                    context.clock.now());
    }));
  }
  co_await runtime::blocking([this] { load_town_areas(context.store, context.town); });
  co_return Result<>();
}

}  // namespace belvora::collect
