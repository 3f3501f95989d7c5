/*
 * Serves the market side of the HTTP API: hotels, town areas, competitor rates for a night, open
 * opportunities, hints for a room type and the preview of a rule. The handlers that take
 * parameters first turn them into typed values and answer bad input with a bad request. The work
 * then runs inside read_wrapper, where the engine supplies the current recommendations and
 * with_reader lends the store to a view. The lambdas capture by reference, which works because the
 * coroutine frame holds those locals until the co_await has finished.
 */
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/rule/setup.h"
#include "json/value.h"
#include "market/country.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "store/queries/hotels.h"
#include "store/store.h"
#include "util/text.h"
#include "views/night_list.h"
#include "views/opportunities.h"
#include "views/unit_hint.h"

namespace belvora::server {
namespace {

Task<Answer> get_hotels(const ServerState& state, const Request&) {
  co_return json_response(BV_CO_TRY(co_await read_wrapper("listing hotels", [&] {
    return state.store.with_reader(store::queries::list_hotels_for_display);
  })));
}

Task<Answer> get_market(const ServerState& state, const Request&) {
  // The areas may have to be read from the store.
  const auto town_areas = co_await runtime::blocking([&] { return state.town.town_areas(); });
  auto areas = json::Value::array();
  for (const auto& area : town_areas) {
    // `name` prefers the German name and falls back to the plain one when that is blank, so a
    // client can show it as it is. `listing` carries the plain name in either case.
    areas.push_back({{"hotels", json::to_value(area.hotels)},
                     {"id", area.id},
                     {"listing", area.name},
                     {"name", util::has_text(area.name_de) ? area.name_de : area.name},
                     {"number", area.number}});
  }
  // Taken by value, so it does not depend on how long the snapshot behind it lives.
  const config::City city = state.settings.snapshot()->market.city;
  co_return json_response(json::Value{{"areas", areas},
                                      {"city", json::to_value(city)},
                                      {"country", market::country_name(city.country).value_or("")},
                                      {"currency", market::currency_for_country(city.country)},
                                      {"rev", state.town.areas_revision()},
                                      {"whole", city.whole_town_label()}});
}

Task<Answer> get_competitors(const ServerState& state, const Request& request) {
  const auto date = query_param(request.query, "date");
  if (!date) co_return bad_request("a date=YYYY-MM-DD parameter is required");
  const Date night = BV_CO_TRY(read_date(*date));
  const auto settings = state.settings.snapshot();
  // A house that the settings do not hold falls back to the primary hotel, where get_unit_hint
  // would refuse the request. The pointer leads into `settings`, so that snapshot has to stay
  // alive as long as `house` is used, including across the co_await below.
  const auto* named =
      settings->find_hotel(house_for_request(*settings, query_param(request.query, "property")));
  const auto& house = named ? *named : settings->primary_hotel;

  co_return json_response(BV_CO_TRY(
      co_await read_wrapper("listing competitor rates", [&]() -> Result<views::CompetitorList> {
        const auto effective = engine::rule::property_config(*settings, house, state.town);
        // When the engine has no recommendations to give, the error leaves the lambda here, before
        // this handler opens a reader.
        const auto recommendations = BV_TRY(state.engine.current_recommendations_cached());
        const views::NightRequest asked{effective, night, class_param(request.query),
                                        scope_param(request.query)};
        return state.store.with_reader(
            [&](auto& db) { return views::night_list(db, state.town, recommendations, asked); });
      })));
}

// Missing or unreadable text counts as 0, which sets no lower bound above zero. "0.7" gives 0.7,
// "1.5" gives 1 and "-2" gives 0. The finite check is needed because std::clamp hands NaN through
// unchanged; an infinite value also ends as 0, not as 1.
double min_confidence_param(const Query& query) {
  const auto text = util::trim(query_param(query, "min_confidence").value_or(""));
  const double given = util::parse_number<double>(text).value_or(0);
  return std::isfinite(given) ? std::clamp(given, 0.0, 1.0) : 0;
}

Task<Answer> get_opportunities(const ServerState& state, const Request& request) {
  const Query& query = request.query;
  // Without a limit 25 rows are asked for; 0 becomes 1 and 9000 becomes 500.
  const auto limit = std::clamp<std::uint64_t>(query_u64(query, "limit").value_or(25), 1, 500);
  const double min_confidence = min_confidence_param(query);
  // Whether `class` was given is asked before class_param converts it, because leaving it out has
  // to mean rows of all classes and not those of some default class.
  const auto only = query_param(query, "class") ? std::optional(class_param(query)) : std::nullopt;
  // Both conditions must hold; an empty `only` lets every room class through. It is called from
  // within top_opportunities, so it refers to locals that outlive the wrapper call.
  const auto wanted = [&](const model::Recommendation& it) {
    return views::is_open_opportunity(it, min_confidence) && (!only || it.room_class == *only);
  };
  const auto top = BV_CO_TRY(
      co_await read_wrapper("listing opportunities", [&]() -> Result<views::Opportunities> {
        const auto recommendations = BV_TRY(state.engine.current_recommendations_cached());
        return views::top_opportunities(recommendations, wanted, limit, state.clock.today());
      }));
  co_return json_response(top.rows);
}

// Only an unknown kind or an unpriced base is refused. A missing base means "double", and the
// guest count is bent into range: none given is 2, 0 becomes 1 and 45 becomes 30.
ApiResult<views::UnitQuestion> unit_question(const Query& query) {
  const auto kind = util::from_word<config::UnitKind>(query_param(query, "kind").value_or(""));
  if (!kind) return bad_request("Diese Zimmerart kennt das Programm nicht.");
  const auto base = config::room_class_from_text(query_param(query, "base").value_or("double"));
  // The conversion above yields a class and no error, so this is the check that turns away text
  // which does not lead to a priced one.
  if (!config::is_priced(base)) {
    return bad_request("Bezugsart ist Einzel-, Doppel- oder Dreibettzimmer.");
  }
  return views::UnitQuestion{
      *kind, std::clamp<std::uint64_t>(query_u64(query, "guests").value_or(2), 1, 30), base};
}

// The house must be named and known, since there is no fallback to the primary hotel here. House
// and question are both settled before any recommendations are fetched, so a bad request costs no
// store access in this handler.
Task<Answer> get_unit_hint(const ServerState& state, const Request& request) {
  const auto settings = state.settings.snapshot();
  const auto* house = settings->find_hotel(query_param(request.query, "hotel").value_or(""));
  if (!house) co_return bad_request("Dieses Haus gibt es nicht.");
  const auto question = BV_CO_TRY(unit_question(request.query));

  co_return json_response(BV_CO_TRY(
      co_await read_wrapper("reading the market for a room type", [&]() -> Result<views::UnitHint> {
        const auto effective = engine::rule::property_config(*settings, *house, state.town);
        const auto recommendations = BV_TRY(state.engine.current_recommendations_cached());
        return state.store.with_reader([&](auto& db) {
          return views::unit_hint(db, state.town, recommendations, effective, question,
                                  state.clock.today());
        });
      })));
}

// Both fields are required, so a body lacking either is refused by read_body and does not reach
// the engine.
struct PreviewBody {
  std::string hotel;
  std::string sql;

  static constexpr auto fields() {
    return json::record("PreviewBody", json::required("hotel", &PreviewBody::hotel),
                        json::required("sql", &PreviewBody::sql));
  }
};

Task<Answer> preview_rule(const ServerState& state, const Request& request) {
  const auto body = BV_CO_TRY(read_body<PreviewBody>(request.body, "not a preview"));
  co_return json_response(BV_CO_TRY(co_await read_wrapper("previewing a rule", [&] {
    // The snapshot is taken at the moment of the call and lives until the call returns, so the
    // engine sees one consistent set of settings throughout.
    return state.engine.preview_rule(*state.settings.snapshot(), body.hotel, body.sql);
  })));
}

}  // namespace

void add_market_routes(Routes& routes) {
  routes.get("/api/hotels", get_hotels);
  routes.get("/api/market", get_market);
  routes.get("/api/competitors", get_competitors);
  routes.get("/api/opportunities", get_opportunities);
  routes.get("/api/units/hint", get_unit_hint);
  routes.post("/api/strategy/preview", Takes::kBytes, preview_rule);
}

}  // namespace belvora::server
