#include <algorithm>

#include "logging/files.h"
#include "moved/data_dir.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "signals/signals.h"
#include "store/queries/snapshots.h"
#include "store/store.h"

namespace belvora::server {
namespace {

Answer get_status(const ServerState& state, const Request&) {
  return json_response(state.signals.status.current());
}

Task<Answer> get_snapshots(const ServerState& state, const Request& request) {
  const auto asked =
      util::parse_number<std::int64_t>(query_param(request.query, "limit").value_or(""));
  const auto limit = std::clamp<std::int64_t>(asked.value_or(20), 1, 200);
  co_return json_response(BV_CO_TRY(co_await read_wrapper("listing snapshots", [&] {
    return state.store.with_reader(
        [&](sqlite::Connection& db) { return store::queries::snapshot_history(db, limit); });
  })));
}

Task<Answer> get_logs(const ServerState& state, const Request& request) {
  const auto lines =
      std::clamp<std::uint64_t>(query_u64(request.query, "lines").value_or(200), 1, 5000);
  co_return co_await read_wrapper("reading the log tail", [&] -> Result<http::Response> {
    return json_response(logging::read_tail(state.data_dir.logs, lines));
  });
}

}  // namespace

void add_status_routes(Routes& routes) {
  routes.get("/api/status", get_status);
  routes.get("/api/snapshots", get_snapshots);
  routes.get("/api/logs", get_logs);
}

}  // namespace belvora::server
