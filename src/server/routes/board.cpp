#include "views/board/board.h"

#include <algorithm>
#include <memory>

#include "config/settings_in_effect.h"
#include "engine/engine.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "signals/signals.h"
#include "store/queries/results.h"
#include "store/store.h"
#include "util/locked.h"
#include "views/calendar.h"

namespace belvora::server {
namespace {

std::int64_t days_param(const Query& query, std::uint64_t otherwise) {
  const auto days = util::saturate<std::int64_t>(query_u64(query, "days").value_or(otherwise));
  return std::clamp<std::int64_t>(days, 1, views::kMostNights);
}

/// The last board that was built, as it was answered.
class BoardCache {
 public:
  /// The two counters are those that the long poll reports, so whatever makes the dashboard ask
  /// again also makes the board be built again.
  struct Key {
    std::uint64_t change_revision = 0;
    std::uint64_t live_revision = 0;
    views::board::Extent extent;

    bool operator==(const Key&) const = default;
  };

  [[nodiscard]] std::optional<http::Response> find(const Key& key) const {
    const auto entry = entry_.get();
    return entry && entry->first == key ? std::optional(entry->second) : std::nullopt;
  }
  void keep(const Key& key, const http::Response& answer) { entry_.set(std::pair(key, answer)); }

 private:
  util::Locked<std::optional<std::pair<Key, http::Response>>> entry_;
};

Task<Answer> get_board(BoardCache& cache, const ServerState& state, const Request& request) {
  state.engine.live().mark_watched();
  // The counters are read before anything that goes into the board, the settings included: a change
  // from here on leaves an entry that no later request matches.
  BoardCache::Key key{.change_revision = state.signals.change_revision.value(),
                      .live_revision = state.engine.live().revision().value()};
  const auto settings = state.settings.snapshot();
  key.extent = {scope_param(request.query), state.clock.today(),
                days_param(request.query, settings->market.horizon_days)};
  if (auto kept = cache.find(key)) co_return *std::move(kept);

  co_return co_await read_wrapper("building the board", [&] -> Result<http::Response> {
    auto answer = json_response(
        BV_TRY(views::board::build_board(state.engine, state.signals, *settings, key.extent)));
    cache.keep(key, answer);
    return answer;
  });
}

Task<Answer> get_calendar(const ServerState& state, const Request& request) {
  const Query& query = request.query;
  const auto house = house_for_request(*state.settings.snapshot(), query_param(query, "property"));
  co_return co_await read_wrapper("building the price calendar", [&] -> Result<http::Response> {
    auto recommendations = BV_TRY(state.engine.current_recommendations_cached());
    const auto view = BV_TRY(state.store.with_reader([&](sqlite::Connection& db) {
      return store::queries::current_market_view(db, scope_param(query),
                                                 std::move(recommendations));
    }));
    return json_response(views::join_rows(view, house, class_param(query), state.clock.today(),
                                          days_param(query, views::kMostNights)));
  });
}

}  // namespace

void add_board_routes(Routes& routes) {
  routes.get("/api/board", [cache = std::make_shared<BoardCache>()](const ServerState& state,
                                                                    const Request& request) {
    return get_board(*cache, state, request);
  });
  routes.get("/api/calendar", get_calendar);
}

}  // namespace belvora::server
