/*
 * Builds the route table and adapts plain handlers to the task form that the router awaits. The
 * groups share one `Routes`, and their order counts: the router calls the first route that fits
 * both path and method.
 */
#include "server/routes.h"

#include "server/routes/groups.h"

namespace belvora::server {

Routes::Handler Routes::as_task(std::function<Answer(const ServerState&, const Request&)> handler) {
  // The table outlives every request, and with it the capture.
  return [handler = std::move(handler)](const ServerState& state,
                                        const Request& request) -> Task<Answer> {
    // The handler runs in one go, without a point at which it could be cancelled.
    co_return handler(state, request);
  };
}

Routes route_table() {
  Routes routes;
  add_page_routes(routes);
  add_status_routes(routes);
  add_activity_routes(routes);
  add_sync_routes(routes);
  add_board_routes(routes);
  add_window_routes(routes);
  add_rule_routes(routes);
  add_settings_routes(routes);
  add_pms_routes(routes);
  add_market_routes(routes);
  add_price_routes(routes);
  add_holiday_routes(routes);
  add_offer_routes(routes);
  add_update_routes(routes);
  return routes;
}

}  // namespace belvora::server
