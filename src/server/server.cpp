/*
 * Brings the API up in order: the token, which the router needs, then the tasks on the settings,
 * and last the listening port.
 */
#include "server/server.h"

#include "logging/log.h"
#include "server/router.h"
#include "server/settings_watch.h"
#include "server/token.h"

namespace belvora::server {

Task<Result<Endpoint>> start(ServerState state) {
  const std::string token = make_token();
  watch_settings(state);
  const auto port = BV_CO_TRY(co_await http::listen(router(state, token)));
  BV_INFO("local API listening on 127.0.0.1", {"port", port});
  co_return Endpoint{token, port};
}

}  // namespace belvora::server
