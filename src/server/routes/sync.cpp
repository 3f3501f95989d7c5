/*
 * Starts and stops readings, switches the sync that runs on its own, and reads chosen nights on
 * request. start_sync spawns its task and answers at once, while collect_now waits for the report
 * for as long as the state's patience allows, and then counts in the store what has landed so far.
 * Both refuse while collection_running is set. A run can still begin just after that check, so the
 * outcome of the collection is looked at as well.
 */
#include <algorithm>

#include "collect/reader.h"
#include "collect/run.h"
#include "logging/log.h"
#include "runtime/runtime.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "shared/edits.h"
#include "store/queries/progress.h"
#include "store/store.h"

namespace belvora::server {
namespace {

using Stopwatch = std::chrono::steady_clock;

constexpr auto kCollecting = "Es wird gerade gelesen. Sobald das fertig ist, geht es wieder.";
// Counted in days from today and itself included, so one request covers at most 501 nights.
constexpr std::int64_t kFarthestNight = 500;
/// A night has landed once it is read for this many guests.
constexpr int kLandedGuests = 2;

// An absent member stays nullopt and reaches shared::set_auto_sync that way, distinct from false
// or 0.
struct AutoSyncBody {
  std::optional<bool> on;
  std::optional<std::uint32_t> every_minutes;

  static constexpr auto fields() {
    return json::record("AutoSyncBody", json::field("on", &AutoSyncBody::on),
                        json::field("every_minutes", &AutoSyncBody::every_minutes));
  }
};

// The dates stay text here and are parsed in nights_of, so that a bad one is answered with the
// expected format.
struct NightsBody {
  std::optional<std::string> from;
  std::optional<std::string> to;
  bool town = false;

  static constexpr auto fields() {
    return json::record("NightsBody", json::field("from", &NightsBody::from),
                        json::field("to", &NightsBody::to), json::field("town", &NightsBody::town));
  }
};

struct CollectNowAck {
  std::uint64_t nights = 0;
  std::uint64_t landed = 0;
  std::int64_t waited_ms = 0;
  /// None when the wait ran out.
  std::optional<model::CollectionReport> report;

  // With 3 nights asked, a report and 3 landed is ok; a report and 2 landed is neither ok nor
  // timed out. Without a report it is timed out and not ok, even if the store shows all 3.
  [[nodiscard]] bool ok() const { return report && landed >= nights; }
  [[nodiscard]] bool timed_out() const { return !report; }

  static constexpr auto fields() {
    using json::computed, json::field;
    using A = CollectNowAck;
    return json::record("CollectNowAck", computed("ok", &A::ok), field("nights", &A::nights),
                        field("landed", &A::landed), field("waited_ms", &A::waited_ms),
                        computed("timed_out", &A::timed_out), field("report", &A::report));
  }
};

// Keeps the context by reference after the request has ended. That holds because start-up shuts
// the runtime down before it destroys what ServerState refers to.
Task<> sync_task(collect::Context& context) {
  if (!co_await collect::sync(context, collect::Trigger::kHand)) {
    BV_INFO("another collection started first; the transfer rides on it");
  }
}

Answer start_sync(const ServerState& state, const Request&) {
  // A quick refusal only. A run that begins after this check is met in sync_task, where
  // collect::sync gives false.
  if (state.signals.collection_running.is_set()) return conflict(kCollecting);
  // So that the page finds the sync running as soon as it has the answer.
  state.collect.activity.set_reading_activity(collect::Trigger::kHand, state.clock.now());
  state.runtime.spawn("sync", sync_task(state.collect));
  return ack("sync");
}

Answer stop_sync(const ServerState& state, const Request&) {
  // First, or the run that the stop ends could still start the transfer.
  state.signals.transfer_wanted = false;
  // This only asks: the answer goes out without waiting for the run to end.
  state.signals.stop.ask();
  BV_LOG(kInfo, "belvora::collect::stop", "stop asked for");
  return ack("stop");
}

Task<Answer> set_auto_sync(const ServerState& state, const Request& request) {
  const auto body = BV_CO_TRY(read_body<AutoSyncBody>(
      request.body, R"(expected {"on": true|false, "every_minutes": 1-1440})"));
  // An absent interval stays absent; 0 becomes 1 and 2000 becomes 1440, which is one day.
  const auto minutes = body.every_minutes.transform(
      [](std::uint32_t asked) { return std::clamp(asked, 1U, 1440U); });
  BV_CO_TRY(co_await write_wrapper("switching the sync on its own", [&] {
    return shared::set_auto_sync(state.shared, body.on, minutes);
  }));
  BV_INFO("the sync on its own changed", {"on", body.on}, {"every_minutes", minutes});
  co_return ack("auto sync");
}

Task<Answer> claim_reader(const ServerState& state, const Request&) {
  BV_CO_TRY(co_await write_wrapper("choosing the reading computer", [&] {
    return collect::reader::claim(state.shared, state.computer);
  }));
  co_return ack("reader");
}

/// In order, and held within the nights that can be read. One end alone stands for both.
ApiResult<std::vector<Date>> nights_of(const NightsBody& body, Date today) {
  // A missing end and a blank one both become empty text, so they are treated alike below.
  const auto given = [](const std::optional<std::string>& end) {
    return end ? util::trim(*end) : std::string_view();
  };
  const auto from = given(body.from);
  const auto to = given(body.to);
  const auto one = util::parse_date(from.empty() ? to : from);
  const auto other = util::parse_date(to.empty() ? from : to);
  if (!one || !other) return bad_request(R"(expected {"from": "YYYY-MM-DD", "to": "YYYY-MM-DD"})");

  const auto held = [&](Date night) { return std::clamp(night, today, today + kFarthestNight); };
  // The ends are sorted first and then held: today + 10 to today - 3 becomes today to today + 10,
  // which is 11 nights.
  const Date last = held(std::max(*one, *other));
  // Starting with one night keeps the list from being empty, which front() and back() in
  // collect_now rely on. A range wholly in the past shrinks to today alone.
  std::vector<Date> nights{held(std::min(*one, *other))};
  while (nights.back() < last) nights.push_back(nights.back() + 1);
  return nights;
}

/// The report of a run that ends in time. A run that does not, or whose client hangs up, goes on.
Task<ApiResult<std::optional<model::CollectionReport>>> collect_in_time(const ServerState& state,
                                                                        collect::Request request) {
  using Ending = std::expected<std::optional<model::CollectionReport>, runtime::Panic>;
  // Shared between this coroutine and the task, because the task may still write its ending after
  // the patience has run out and this frame is gone. The request is moved into the task for the
  // same reason.
  const auto ending = std::make_shared<Ending>();
  const auto task = state.runtime.spawn(
      "collect-now", [&context = state.collect, request = std::move(request), ending] -> Task<> {
        *ending = co_await runtime::catching(collect::run(context, request));
        if (!*ending) BV_ERROR("the collection stopped", {"error", ending->error().text});
      });
  if (!co_await runtime::with_timeout(state.collect_now_patience, task.join())) {
    co_return std::nullopt;
  }
  // Read only after the join, since until then `ending` holds its default, an empty optional,
  // which would look like a refused run. The outer layer tells a panic, the inner one a run that
  // gave no report, and what remains is the report.
  if (!*ending) co_return internal("the collection stopped: " + ending->error().text);
  if (!**ending) co_return conflict(kCollecting);
  co_return **ending;
}

// Stands in for the report's own count when the wait ran out. If the store cannot be read,
// read_wrapper has logged it and the count is 0, so the request still gets its answer.
Task<std::uint64_t> landed_since(const ServerState& state, Date from, Date to, UtcTime since) {
  const auto count = co_await read_wrapper("checking collected nights", [&] {
    return state.store.with_reader([&](sqlite::Connection& db) {
      return store::queries::nights_checked_since(db, from, to, kLandedGuests, since);
    });
  });
  co_return count.value_or(0);
}

Task<Answer> collect_now(const ServerState& state, const Request& request) {
  // A body that cannot be read counts as an empty one, without dates, and nights_of then decides
  // on it.
  const auto body = json::from_text<NightsBody>(util::trim(request.body)).value_or(NightsBody{});
  const auto nights = BV_CO_TRY(nights_of(body, state.clock.today()));
  if (state.signals.collection_running.is_set()) co_return conflict(kCollecting);

  const Date from = nights.front();
  const Date to = nights.back();
  // Taken before the run starts, so that landed_since counts only nights checked from here on. The
  // waiting time uses the steady clock instead, which a change of the system time does not
  // disturb.
  const UtcTime since = state.clock.now();
  const auto began = Stopwatch::now();
  CollectNowAck answer{.nights = nights.size()};
  // A conflict or a panic leaves the route here. An empty report passes through and means that the
  // wait ran out.
  answer.report =
      BV_CO_TRY(co_await collect_in_time(state, {collect::Trigger::kNight, nights, body.town}));
  answer.landed =
      answer.report ? answer.report->nights_landed : co_await landed_since(state, from, to, since);
  answer.waited_ms =
      std::chrono::floor<std::chrono::milliseconds>(Stopwatch::now() - began).count();
  if (answer.report) {
    BV_INFO("collect-now complete", {"from", from}, {"to", to}, {"nights", answer.nights},
            {"landed", answer.landed}, {"waited_ms", answer.waited_ms});
  } else {
    BV_WARN("collect-now returned before the reading was done", {"from", from}, {"to", to},
            {"landed", answer.landed}, {"waited_ms", answer.waited_ms});
  }
  co_return json_response(answer);
}

}  // namespace

void add_sync_routes(Routes& routes) {
  routes.post("/api/sync", Takes::kNothing, start_sync);
  routes.post("/api/sync/stop", Takes::kNothing, stop_sync);
  routes.post("/api/sync/auto", Takes::kBytes, set_auto_sync);
  routes.post("/api/sync/reader", Takes::kNothing, claim_reader);
  routes.post("/api/collect-now", Takes::kBytes, collect_now);
}

}  // namespace belvora::server
