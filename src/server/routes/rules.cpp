#include "config/settings_in_effect.h"
#include "config/strategy/read_rules.h"
#include "runtime/blocking.h"
#include "server/routes/groups.h"

namespace belvora::server {
namespace {

Task<Answer> read_rules(const ServerState& state, const Request& request) {
  const auto settings = state.settings.snapshot();
  // The town's areas may have to be read from the store.
  auto headers = co_await runtime::blocking(
      [&] { return config::strategy::read_rules(request.body, settings->market, state.town); });
  if (!headers) co_return bad_request(headers.error().chain());
  co_return json_text_response(*std::move(headers));
}

}  // namespace

void add_rule_routes(Routes& routes) {
  routes.post("/api/rules/read", Takes::kBytes, read_rules);
}

}  // namespace belvora::server
