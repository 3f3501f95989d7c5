/*
 * Offers the transfer of prices to the hotel system over HTTP. Starting, status, adapters, the
 * check of links and the probe are delegated to state.transfers, while the preview and the stored
 * links are worked out from the store under read_wrapper. Where a refusal carries a kind, the
 * handler picks the HTTP answer from it.
 */
#include "pms/accounts.h"
#include "pms/plan.h"
#include "pms/transfers.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"

namespace belvora::server {
namespace {

using enum pms::Refusal::Kind;

Answer start_transfer(const ServerState& state, const Request&) {
  const auto started = state.transfers.start();
  if (started) return ack("pms-sync");
  const auto& [kind, message] = started.error();
  // Only a busy transfer is answered as unavailable, a state that can pass; the other refusals
  // count as bad requests.
  return kind == kBusy ? unavailable(message) : bad_request(message);
}

Answer get_pms_status(const ServerState& state, const Request&) {
  return json_response(state.transfers.status());
}

Answer get_adapters(const ServerState& state, const Request&) {
  return json_response(state.transfers.adapters());
}

// Plans the changes from the settings in effect at the time of the call and returns the plan
// without handing it to state.transfers.
Task<Answer> get_preview(const ServerState& state, const Request&) {
  co_return co_await read_wrapper("previewing the price transfer", [&] -> Result<http::Response> {
    const auto config = state.settings.snapshot();
    return json_response(BV_TRY(pms::plan_changes(state.store, *config, state.clock)));
  });
}

Task<Answer> get_links(const ServerState& state, const Request&) {
  co_return co_await read_wrapper("reading the hotel system links", [&] -> Result<http::Response> {
    return json_response(pms::load_links(state.store));
  });
}

Task<Answer> check_links(const ServerState& state, const Request&) {
  const auto links = co_await state.transfers.check_links();
  // Whatever the reason, a failed check is answered as a conflict with its message.
  if (!links) co_return conflict(links.error().message);
  co_return json_response(*links);
}

// The body is optional: text that does not parse as a ProbeBody is replaced by a default one and
// not refused. The result is JSON text already, so it is moved into the response as it stands.
Task<Answer> probe(const ServerState& state, const Request& request) {
  auto page = co_await state.transfers.probe(
      json::from_text<pms::ProbeBody>(util::trim(request.body)).value_or(pms::ProbeBody{}));
  if (page) co_return json_text_response(*std::move(page));
  const auto& [kind, message] = page.error();
  co_return kind == kNoLogin ? bad_request(message) : internal(message);
}

}  // namespace

void add_pms_routes(Routes& routes) {
  routes.post("/api/pms/sync", Takes::kNothing, start_transfer);
  routes.get("/api/pms/status", get_pms_status);
  routes.get("/api/pms/preview", get_preview);
  routes.get("/api/pms/adapters", get_adapters);
  routes.get("/api/pms/links", get_links);
  routes.post("/api/pms/check", Takes::kNothing, check_links);
  routes.post("/api/pms/probe", Takes::kText, probe);
}

}  // namespace belvora::server
