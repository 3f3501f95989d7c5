/*
 * Gives six paths the same page, since serve_page sees the request's headers but not the path
 * asked for.
 */
#include "server/assets.h"
#include "server/routes/groups.h"

namespace belvora::server {

void add_page_routes(Routes& routes) {
  for (const std::string_view path :
       {"/", "/index.html", "/dashboard", "/dashboard.html", "/sidebar", "/sidebar.html"}) {
    routes.get(path, [](const ServerState&, const Request& request) {
      return serve_page(request.headers);
    });
  }
}

}  // namespace belvora::server
