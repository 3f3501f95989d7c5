#pragma once

#include "server/routes.h"

/// The groups of `route_table`, each in the file of its name.
namespace belvora::server {

void add_page_routes(Routes& routes);
void add_status_routes(Routes& routes);
void add_activity_routes(Routes& routes);
void add_sync_routes(Routes& routes);
void add_board_routes(Routes& routes);
void add_window_routes(Routes& routes);
void add_rule_routes(Routes& routes);
void add_settings_routes(Routes& routes);
void add_pms_routes(Routes& routes);
void add_market_routes(Routes& routes);
void add_price_routes(Routes& routes);
void add_holiday_routes(Routes& routes);
void add_offer_routes(Routes& routes);
void add_update_routes(Routes& routes);

}  // namespace belvora::server
