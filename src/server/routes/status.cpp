/*
 * Answers the GET routes that show how the program stands. A page reads the status or the sidebar,
 * then asks to wait, and gets its answer once a revision counter has moved or its patience is
 * over. Plain signal values are read directly in the route, while the recommendations, the store
 * and the log files are read inside read_wrapper, which also turns a failure into the answer.
 * Numbers from the query and the settings are held within fixed bounds before they are used.
 */
#include <algorithm>

#include "engine/engine.h"
#include "logging/files.h"
#include "moved/data_dir.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "signals/signals.h"
#include "store/queries/snapshots.h"
#include "store/store.h"
#include "views/opportunities.h"

namespace belvora::server {
namespace {

constexpr std::uint64_t kLongestWaitSeconds = 25;

// The answer to a wait. `rev` and `live` go by the names of the query parameters, so a client can
// hand both back and go on waiting from where this answer left off.
struct WaitPayload {
  std::uint64_t rev = 0;
  std::uint64_t live = 0;
  bool changed = false;
  model::AppStatus status;

  static constexpr auto fields() {
    using json::field;
    using W = WaitPayload;
    return json::record("WaitPayload", field("rev", &W::rev), field("live", &W::live),
                        field("changed", &W::changed), field("status", &W::status));
  }
};

struct SidebarPayload {
  std::string hotel;
  model::AppStatus status;
  UtcTime generated_at;
  std::uint64_t rev = 0;
  std::vector<views::OpportunityRow> rows;
  std::size_t more = 0;

  static constexpr auto fields() {
    using json::field;
    using S = SidebarPayload;
    return json::record("SidebarPayload", field("hotel", &S::hotel), field("status", &S::status),
                        field("generated_at", &S::generated_at), field("rev", &S::rev),
                        field("rows", &S::rows), field("more", &S::more));
  }
};

Answer get_status(const ServerState& state, const Request&) {
  return json_response(state.signals.status.current());
}

Task<Answer> wait_for_change(const ServerState& state, const Request& request) {
  const auto seen_rev = query_u64(request.query, "rev").value_or(0);
  const auto seen_live = query_u64(request.query, "live");
  // A client can shorten the wait but not stretch it: max_wait=5 waits 5 seconds, max_wait=60
  // waits 25, and so does a request without max_wait.
  const std::chrono::seconds patience(std::min(
      query_u64(request.query, "max_wait").value_or(kLongestWaitSeconds), kLongestWaitSeconds));
  const signals::Revision& changes = state.signals.change_revision;
  const signals::Revision& live = state.engine.live().revision();
  state.engine.live().mark_watched();

  // Without `live` in the query only the change revision ends the wait. With it, either one does,
  // and `live` counts as news when it differs at all, not only when it is higher.
  const auto news = [&] -> Task<> {
    if (!seen_live) co_return co_await changes.rose_above(seen_rev);
    co_await runtime::until(live.changed_from(*seen_live), changes.rose_above(seen_rev));
  };
  // Running out of time is a normal ending, so the result is dropped. The counters are read afresh
  // below: with rev=4 asked and 4 still there, `changed` is false, and with 5 it is true.
  co_await runtime::with_timeout(patience, news());

  WaitPayload payload{.rev = changes.value(), .live = live.value()};
  payload.changed = payload.rev > seen_rev || (seen_live && payload.live != *seen_live);
  payload.status = state.signals.status.current();
  co_return json_response(payload);
}

Task<Answer> get_sidebar(const ServerState& state, const Request&) {
  // One snapshot serves the whole answer, so the row limit, the threshold and the hotel name
  // belong to the same settings even if those change during the await.
  const auto config = state.settings.snapshot();
  const auto limit = std::clamp<std::size_t>(config->ui.sidebar_rows, 1, 50);
  const double threshold = std::clamp(config->ui.sidebar_min_confidence, 0.0, 1.0);
  const auto is_open = [&](const auto& it) { return views::is_open_opportunity(it, threshold); };
  auto top =
      BV_CO_TRY(co_await read_wrapper("building the sidebar", [&] -> Result<views::Opportunities> {
        const auto recommendations = BV_TRY(state.engine.current_recommendations_cached());
        return views::top_opportunities(recommendations, is_open, limit, state.clock.today());
      }));
  const auto rev = state.signals.change_revision.value();
  co_return json_response(SidebarPayload{config->primary_hotel.name, state.signals.status.current(),
                                         state.clock.now(), rev, std::move(top.rows), top.more});
}

Task<Answer> get_snapshots(const ServerState& state, const Request& request) {
  const auto asked =
      util::parse_number<std::int64_t>(query_param(request.query, "limit").value_or(""));
  // A missing or unreadable limit gives 20. Values outside the range are moved to its nearest end:
  // 0 gives 1, and 1000 gives 200.
  const auto limit = std::clamp<std::int64_t>(asked.value_or(20), 1, 200);
  co_return json_response(BV_CO_TRY(co_await read_wrapper("listing snapshots", [&] {
    return state.store.with_reader(
        [&](sqlite::Connection& db) { return store::queries::snapshot_history(db, limit); });
  })));
}

Task<Answer> get_logs(const ServerState& state, const Request& request) {
  const auto lines =
      std::clamp<std::uint64_t>(query_u64(request.query, "lines").value_or(200), 1, 5000);
  // The work gives the finished response, so the JSON is built within the blocking work too, where
  // up to 5000 lines do not hold up the route.
  co_return co_await read_wrapper("reading the log tail", [&] -> Result<http::Response> {
    return json_response(logging::read_tail(state.data_dir.logs, lines));
  });
}

}  // namespace

void add_status_routes(Routes& routes) {
  routes.get("/api/status", get_status);
  routes.get("/api/wait", wait_for_change);
  routes.get("/api/sidebar", get_sidebar);
  routes.get("/api/snapshots", get_snapshots);
  routes.get("/api/logs", get_logs);
}

}  // namespace belvora::server
