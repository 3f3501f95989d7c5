#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/task.h"
#include "server/answer.h"
#include "server/query.h"
#include "server/state.h"

namespace belvora::server {

/// A request that has passed the token filter and found its route.
struct Request {
  Query query;
  http::Headers headers;
  std::string body;
  /// The decoded `{id}` of the route's path.
  std::string id;
};

/// What a route makes of a request's body.
enum class Takes { kNothing, kBytes, kText };

/// The route table. Each file of server/routes adds one group to it:
///
///     routes.get("/api/status", get_status);
///     routes.post("/api/window", Takes::kText, post_window);
///
/// A handler takes `(const ServerState&, const Request&)` and gives an `Answer` or a
/// `Task<Answer>`. It runs on a worker, so whatever blocks goes through server/wrappers.h. It is
/// cancelled when the client hangs up: what must follow a change comes before its next `co_await`.
class Routes {
 public:
  using Handler = std::function<Task<Answer>(const ServerState&, const Request&)>;

  struct Route {
    std::string_view method;
    /// May end in "{id}", which stands for one segment.
    std::string_view path;
    Takes takes;
    Handler handler;
  };

  /// Answers HEAD too.
  void get(std::string_view path, auto handler) {
    add("GET", path, Takes::kNothing, std::move(handler));
  }
  void post(std::string_view path, Takes takes, auto handler) {
    add("POST", path, takes, std::move(handler));
  }
  void del(std::string_view path, Takes takes, auto handler) {
    add("DELETE", path, takes, std::move(handler));
  }

  [[nodiscard]] const std::vector<Route>& all() const { return routes_; }

 private:
  template <typename Function>
  void add(std::string_view method, std::string_view path, Takes takes, Function handler) {
    if constexpr (std::is_constructible_v<Handler, Function>) {
      routes_.push_back({method, path, takes, std::move(handler)});
    } else {
      routes_.push_back({method, path, takes, as_task(std::move(handler))});
    }
  }

  static Handler as_task(std::function<Answer(const ServerState&, const Request&)> handler);

  std::vector<Route> routes_;
};

/// Every page and API route.
Routes route_table();

}  // namespace belvora::server
