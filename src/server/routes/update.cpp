/*
 * Shows the updater's state and passes requests to check or install on to it; state.updater does
 * the work itself.
 */
#include "json/value.h"
#include "server/routes/groups.h"
#include "update/updater.h"

namespace belvora::server {
namespace {

http::Response done() {
  return json_text_response(R"({"ok":true})");
}

Answer get_update(const ServerState& state, const Request&) {
  auto response = json_response(state.updater.status_view());
  // Keeps a browser from showing a stored answer when the page asks again for the state.
  response.headers.emplace_back("Cache-Control", "no-store");
  return response;
}

Answer check_for_update(const ServerState& state, const Request& request) {
  const auto body = json::parse(request.body);
  // An unreadable body, or one without a boolean `force`, counts as not forced, so an empty body
  // just wakes the updater.
  const bool forced = body && json::member_as<bool>(*body, "force").value_or(false);
  forced ? state.updater.request_check() : state.updater.wake();
  return done();
}

Answer install_update(const ServerState& state, const Request&) {
  const auto started = state.updater.install_requested();
  if (!started) return bad_request(started.error().message());
  return done();
}

}  // namespace

void add_update_routes(Routes& routes) {
  routes.get("/api/update", get_update);
  routes.post("/api/update/check", Takes::kBytes, check_for_update);
  routes.post("/api/update/install", Takes::kNothing, install_update);
}

}  // namespace belvora::server
