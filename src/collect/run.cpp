/*
 * Runs one market collection at a time, from taking the running flag to publishing the report.
 * Both entry points go through run_alone, which wraps the work in layers: errors become a report,
 * then a reader is named if there is none, then the calendar task follows the collection, and
 * innermost the run either takes the reads kept by the reading computer or reads the market
 * itself. Signals, activity and settings in the Context are shared with the rest of the program,
 * while a Job serves a single run. Store and settings work that blocks is handed to
 * runtime::blocking.
 */
#include "collect/run.h"

#include <utility>

#include "collect/kept_reads.h"
#include "collect/plan.h"
#include "collect/reader.h"
#include "config/settings_in_effect.h"
#include "engine/engine.h"
#include "logging/log.h"
#include "pms/transfers.h"
#include "runtime/blocking.h"
#include "shared/exchange.h"
#include "signals/signals.h"
#include "site/answers.h"
#include "store/last_sync.h"
#include "store/queries/market.h"
#include "store/queries/snapshots.h"
#include "store/store.h"

namespace belvora::collect {
namespace {

namespace queries = store::queries;
using model::CollectionReport;

constexpr std::string_view kOk = util::word_of(model::SnapshotStatus::kOk);
constexpr std::string_view kFailed = util::word_of(model::SnapshotStatus::kFailed);

std::string_view scope_of(const Request& request) {
  if (!request.nights) return "horizon";
  return request.town ? "town" : "nights";
}

// Requested nights pass through as they are. Otherwise the horizon starts with today itself:
// horizon_days of 3 gives today, tomorrow and the day after, and 0 gives no nights.
std::vector<Date> nights_of(const Request& request, const config::Config& settings, Date today) {
  if (request.nights) return *request.nights;
  std::vector<Date> horizon;
  for (int lead = 0; lead < settings.market.horizon_days; ++lead) horizon.push_back(today + lead);
  return horizon;
}

bool reads_here(const Context& context, const config::Config& settings) {
  return config::is_reading_computer(settings, context.computer.machine);
}

CollectionReport report_of(const Error& error) {
  return {.status = std::string(kFailed),
          .error = error.chain(),
          .refused = error.code() == site::kRefusedCode};
}

/// Blocks.
Result<Plan> make_plan(const Job& job, const Request& request) {
  const auto nights = nights_of(request, *job.settings, job.today);
  // The ledger queries below call front() and back() on the nights, so an empty list has to end
  // here.
  if (nights.empty()) return Plan{};
  store::Store& store = job.context.store;
  // Without any snapshot yet, the needs are probed against id 0.
  const auto snapshot = BV_TRY(store.with_reader(queries::latest_snapshot_id)).value_or(0);
  const auto read_again = request.nights.value_or(std::vector<Date>{});
  auto needs = BV_TRY(job.context.engine.probe_needs(*job.settings, snapshot, read_again),
                      "learning what the rules need");
  // The extra need names just the night and the guest count, and comes on top of what the rules
  // need. Without requested nights read_again is empty, so town alone adds nothing.
  if (request.town) {
    for (const Date night : read_again) needs.push_back({.night = night, .guests = kGuests});
  }
  // Requested nights are planned against an empty list of current reads, so none is skipped for
  // having fresh prices.
  if (request.nights) return plan_searches(needs, nights, {});

  // Only a horizon run gets this far, so the nights are ascending and the first and last bound the
  // query.
  auto ledger = BV_TRY(store.with_reader(
      [&](auto& db) { return queries::reads_ledger(db, nights.front(), nights.back()); }));
  const UtcTime now = job.context.clock.now();
  Plan plan =
      plan_searches(needs, nights, current_reads(std::move(ledger), job.settings->collection, now));
  // Whoever asks by hand has seen the failure and wants it tried again.
  if (request.trigger == Trigger::kAuto) {
    const auto failing = BV_TRY(store.with_reader(
        [&](auto& db) { return queries::failing_reads(db, nights.front(), nights.back()); }));
    rest_failing(plan, failing, now);
    if (plan.resting > 0) {
      BV_INFO("reads that failed lately wait before they are tried again",
              {"nights", plan.resting});
    }
  }
  return plan;
}

Task<Result<CollectionReport>> read_here(Job& job, const Request& request, const Plan& plan) {
  BV_INFO("collection starting", {"scope", scope_of(request)}, {"reads", plan.searches.size()},
          {"skipped", plan.skipped}, {"dates", plan.searches.size() + plan.skipped});
  job.context.activity.add_planned(plan.searches.size());
  // The intake is opened for exactly the planned searches before the first read, because
  // read_market delivers into it. An error here ends the run before the market is read.
  auto intake = BV_CO_TRY(co_await runtime::blocking(
      [&] { return Intake::open(job.context, job.destination.id, plan.searches); }));

  Harvest harvest = co_await read_market(job, plan.searches, intake);
  // Closing the intake yields the report; what only the harvest knows is filled in afterwards.
  CollectionReport report = co_await runtime::blocking([&] { return intake.close(); });
  report.nights_read = harvest.load.searches;
  report.load = harvest.load;
  report.refused = harvest.refused;
  // Kept reads are what other computers pick up through take_kept, so only the reading computer
  // keeps them. The harvest is moved from last, after its load and refusal have been copied.
  if (reads_here(job.context, *job.settings)) co_await keep_reads(job, std::move(harvest.landed));
  co_return report;
}

// Prefers the reading computer's reads over asking the site again. A computer that is not the
// reader tries take_kept first, and reads for itself only if that fails and no stop was asked.
Task<Result<CollectionReport>> take_or_read(Job& job, const Request& request) {
  const auto plan_now = [&] { return make_plan(job, request); };
  Plan plan = BV_CO_TRY(co_await runtime::blocking(plan_now));
  if (!reads_here(job.context, *job.settings) && !plan.searches.empty()) {
    auto taken = co_await take_kept(job);
    // When a stop was asked, the failed take is returned as it is, so that no reading of our own
    // begins.
    if (taken || job.stop.asked()) co_return taken;
    BV_WARN("the reading computer's reads could not be taken; reading here",
            {"error", taken.error()});
    // The first plan dates from before the attempt to take reads, and the store and the clock may
    // have moved on since.
    plan = BV_CO_TRY(co_await runtime::blocking(plan_now));
  }
  if (plan.searches.empty()) {
    BV_INFO("nothing to read", {"skipped", plan.skipped});
    co_return CollectionReport{.status = std::string(kOk)};
  }
  co_return co_await read_here(job, request, plan);
}

Task<Result<CollectionReport>> collect(Job& job, const Request& request) {
  co_await job.settle_orphans();
  const auto areas = co_await job.learn_areas();
  // Failing to learn the areas ends the run only if the site refused and this computer would have
  // to ask it. Any other computer can still be served by kept reads.
  if (!areas) {
    // A site that has just refused is not asked again.
    if (areas.error().code() == site::kRefusedCode && reads_here(job.context, *job.settings)) {
      co_return fail(areas.error());
    }
    BV_WARN("could not learn the town's areas", {"error", areas.error()});
  }
  auto report = BV_CO_TRY(co_await take_or_read(job, request));
  // Rules that name no area are served all the same, but the user must hear of it.
  if (!areas && !report.error) report.error = areas.error().chain();
  // The status stays as it was, so a run can be ok and still carry an error text.
  co_return report;
}

Task<Result<CollectionReport>> collect_and_refresh_calendar(Job& job, const Request& request) {
  auto report = co_await collect(job, request);
  // The result is not unwrapped before this step, so the calendar task also runs after a
  // collection that returned an error.
  co_await runtime::blocking([&] { job.context.calendar_task(*job.context.settings.snapshot()); });
  co_return report;
}

Task<Result<CollectionReport>> confirm_and_collect(Context& context, const Request& request,
                                                   signals::StopMark stop) {
  co_await shared::confirm_before_reading(context.shared);
  // The first computer with an identity to collect takes the role. A failed claim is only logged:
  // while no reader is named, is_reading_computer holds for every computer, so this one may read
  // all the same.
  if (!context.settings.snapshot()->collection.reader && context.computer.machine) {
    const auto claimed =
        co_await runtime::blocking([&] { return reader::claim(context.shared, context.computer); });
    if (!claimed) BV_WARN("could not become the reading computer", {"error", claimed.error().text});
  }
  Job job(context, stop);
  // Both tasks refer to the job in this frame, so they are awaited here rather than handed to the
  // caller.
  co_return co_await runtime::finally(collect_and_refresh_calendar(job, request), job.site.close());
}

/// Turns every outcome but a cancellation into a report.
Task<CollectionReport> collect_and_report(Context& context, const Request& request,
                                          signals::StopMark stop) {
  const UtcTime started_at = context.clock.now();
  // The duration comes from the steady clock, because the wall clock used for started_at can be
  // set while the run is going on.
  const auto started = std::chrono::steady_clock::now();
  const auto outcome = co_await runtime::catching(confirm_and_collect(context, request, stop));
  const Result<CollectionReport> result = outcome ? *outcome : fail(Error(outcome.error().text));
  if (!result) BV_ERROR("collection failed", {"error", result.error()});

  // From here on success and failure are treated alike, so a failed report also carries its scope,
  // times and nights.
  CollectionReport report = result ? *result : report_of(result.error());
  const auto elapsed = std::chrono::steady_clock::now() - started;
  report.scope = scope_of(request);
  report.started_at = started_at;
  report.finished_at = context.clock.now();
  report.elapsed_ms = static_cast<std::uint64_t>(elapsed / std::chrono::milliseconds(1));
  // This counts the nights asked for, not those read: a horizon of 90 days reports 90 even if most
  // prices were current.
  report.nights =
      request.nights ? request.nights->size() : context.settings.snapshot()->market.horizon_days;
  BV_INFO("collection finished", {"scope", report.scope}, {"status", report.status},
          {"searches", report.load.searches}, {"nights", report.nights_landed},
          {"failed", report.failed}, {"prices", report.prices}, {"ms", report.elapsed_ms});
  co_return report;
}

/// A run that, when it is a sync, is kept as the last one before the timer can find the flag clear.
Task<std::optional<CollectionReport>> run_alone(Context& context, Request request, bool is_sync) {
  signals::Signals& signals = context.signals;
  // The flag is taken before any other state is touched, so a run that finds it taken leaves no
  // trace.
  auto running = signals.collection_running.try_take();
  if (!running) co_return std::nullopt;
  const auto stop = signals.stop.begin_work();
  context.activity.set_reading_activity(request.trigger, context.clock.now());
  signals.status.update([](model::AppStatus& status) { status.collecting = true; });

  const CollectionReport report = co_await collect_and_report(context, request, stop);
  if (is_sync) {
    // The sync is dated by its start, not its end, and a failed one is kept too, with ok false.
    const model::LastSync last{.at = report.started_at.time_since_epoch().count(),
                               .ok = report.status != kFailed};
    co_await runtime::blocking([&] { store::keep_last_sync(context.store, last); });
  }

  context.activity.end_reading();
  // In one step, so that whoever sees the flag clear finds this run's report.
  signals.status.update([&](model::AppStatus& status) {
    // The flag is released first and then asked again, because another run may take it at once;
    // collecting then stays true instead of hiding that run.
    running.reset();
    status.last_collection = report;
    status.collecting = signals.collection_running.is_set();
  });
  // This comes after the flag is cleared, and after every run, so a transfer wanted by a sync that
  // found the collector busy is handed on by the run that was in its way.
  co_await context.transfers.transfer_after_collection();
  co_return report;
}

}  // namespace

// The request is moved into the task, but the context is only referred to and must outlive it.
Task<std::optional<CollectionReport>> run(Context& context, Request request) {
  return run_alone(context, std::move(request), false);
}

Task<bool> sync(Context& context, Trigger trigger) {
  // Also when another collection is running: that one then carries the transfer.
  if (reads_here(context, *context.settings.snapshot())) context.signals.transfer_wanted = true;
  // Only a busy collector gives false. A run that failed still has a report, so it bumps the
  // revision and counts as done.
  if (!co_await run_alone(context, {.trigger = trigger}, true)) co_return false;
  context.signals.change_revision.bump();
  co_return true;
}

}  // namespace belvora::collect
