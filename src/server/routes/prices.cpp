/*
 * Takes prices that people set themselves, in two ways. A rate override concerns one night and
 * room class, goes into the store under the writer lock and is followed by repricing in the
 * background. Prices by hand come as many cells for one house: check validates them all and
 * derives the range of nights, then keep_and_send saves them in the shared document, reprices,
 * announces the change and starts the transfer, in that order, on a blocking thread.
 */
#include <algorithm>
#include <map>

#include "engine/engine.h"
#include "logging/log.h"
#include "pms/logins.h"
#include "pms/transfers.h"
#include "server/reprice.h"
#include "server/routes/groups.h"
#include "server/wrappers.h"
#include "shared/doc.h"
#include "shared/service.h"
#include "status/status.h"
#include "store/queries/own_house.h"
#include "store/store.h"

namespace belvora::server {
namespace {

constexpr std::size_t kMostCells = 4000;
// Both bounds are themselves allowed. They apply to prices by hand; an override only has to be
// above zero.
constexpr Cents kLowestHandPrice = 10_eur;
constexpr Cents kHighestHandPrice = 2000_eur;

struct OverrideBody {
  std::string date;
  std::string room_class;
  /// None clears the override.
  std::optional<Cents> price;
  std::optional<std::string> note;
  std::optional<std::string> property;

  static constexpr auto fields() {
    using B = OverrideBody;
    return json::record("OverrideBody", json::required("date", &B::date),
                        json::required("class", &B::room_class), json::field("price", &B::price),
                        json::field("note", &B::note), json::field("property", &B::property));
  }
};

// `room` is either the short text of a room class or the id of one of the house's own units, as
// has_room decides.
struct ManualCell {
  std::string date;
  std::string room;
  /// None gives the night back to the rule.
  std::optional<Cents> price;

  static constexpr auto fields() {
    return json::record("ManualCell", json::required("date", &ManualCell::date),
                        json::required("room", &ManualCell::room),
                        json::field("price", &ManualCell::price));
  }
};

struct ManualBody {
  std::string house;
  std::vector<ManualCell> cells;

  static constexpr auto fields() {
    return json::record("ManualBody", json::required("house", &ManualBody::house),
                        json::required("cells", &ManualBody::cells));
  }
};

Task<Answer> set_override(const ServerState& state, const Request& request) {
  const auto body = BV_CO_TRY(read_body<OverrideBody>(
      request.body,
      R"(expected {"date":"YYYY-MM-DD","class":"single|double","price":cents|null})"));
  const Date night = BV_CO_TRY(read_date(body.date));
  // A null or missing price skips this test, because it asks for the override to be cleared.
  if (body.price && *body.price <= 0_ct) {
    co_return bad_request(
        "price must be a positive amount in cents, or null to clear the override");
  }
  const auto room_class = config::room_class_from_text(body.room_class);
  const auto house = house_for_request(*state.settings.snapshot(), body.property);
  BV_CO_TRY(co_await read_wrapper("saving the rate override", [&] {
    // The lock belongs to the lambda, so the writer is released before the repricing below is
    // started.
    const auto db = state.store.lock_writer();
    return body.price ? store::queries::set_override(*db, house, night, room_class, *body.price,
                                                     body.note, state.clock.now())
                      : store::queries::clear_override(*db, house, night, room_class);
  }));
  BV_INFO("own-rate override updated", {"date", night}, {"class", room_class},
          {"cleared", !body.price});
  // Started only once the override is stored, or the new prices could be worked out without it.
  // The answer does not wait for them.
  reprice_in_background(state, "rate override");
  co_return ack(body.price ? "override_set" : "override_cleared");
}

bool has_room(const config::HotelConfig& house, std::string_view code) {
  return config::class_from_short_text(code) ||
         std::ranges::find(house.units, code, &config::UnitConfig::id) != house.units.end();
}

/// The house and the nights that `body` concerns, when all its cells are sound.
ApiResult<pms::TransferScope> check(const ManualBody& body, const config::Config& settings,
                                    Date today) {
  const auto* house = settings.find_hotel(body.house);
  if (!house) return bad_request("dieses Haus gibt es nicht");
  // Besides limiting the work, this guarantees at least one night below, which std::ranges::min
  // and max need.
  if (body.cells.empty() || body.cells.size() > kMostCells) {
    return bad_request("keine Felder gewählt");
  }
  std::vector<Date> nights;
  // Nothing has been saved at this point, so a single bad cell refuses the whole request and none
  // of its cells take effect.
  for (const auto& [date, room, price] : body.cells) {
    const auto night = util::parse_date(date);
    // Today still counts as a coming night; only earlier dates are refused.
    if (!night || *night < today) return bad_request(date + " ist keine kommende Nacht");
    if (!has_room(*house, room)) return bad_request(room + " ist keine Zimmerart dieses Hauses");
    // A cell without a price is a reset and has no range to keep. 10.00 and 2000.00 euros pass,
    // 9.99 does not.
    if (price && (*price < kLowestHandPrice || *price > kHighestHandPrice)) {
      return bad_request("ein Preis liegt zwischen 10 und 2000 Euro");
    }
    nights.push_back(*night);
  }
  // The cells may come in any order. Nights of 9, 3 and 5 May give a scope from 3 to 9 May, which
  // also spans nights that have no cell.
  return pms::TransferScope{body.house, std::ranges::min(nights), std::ranges::max(nights)};
}

/// `prices` with the cells of `body` set or reset and without past nights, by id. Of two cells for
/// one night and room the later counts.
std::vector<model::ManualPrice> with_cells(const std::vector<model::ManualPrice>& prices,
                                           const ManualBody& body, const util::Clock& clock) {
  // Kept as text because the stored dates are text too. Written year first with leading zeros,
  // dates sort like strings: with today at "2025-03-10", a price for "2025-03-09" is dropped.
  const std::string today = clock.today().text();
  const std::string now = clock.now_rfc3339();
  // Keyed by id, so each id occurs once, and the list built from it comes out sorted by id.
  std::map<std::string, model::ManualPrice> by_id;
  for (const auto& price : prices) {
    if (price.date >= today) by_id[price.id] = price;
  }
  for (const auto& [date, room, price] : body.cells) {
    // House h1, night 2025-03-12 and room x give "h1|2025-03-12|x". Stored prices are matched by
    // this text, so a change to the format would stop new cells from replacing old ones.
    const auto id = fmt::format("{}|{}|{}", body.house, date, room);
    // Erasing first covers the reset, which then adds nothing. If the same cell comes with 95
    // euros and later with null, the null wins and no price remains.
    by_id.erase(id);
    if (price) by_id[id] = {id, body.house, date, room, *price, now};
  }
  std::vector<model::ManualPrice> changed;
  for (auto& [id, price] : by_id) changed.push_back(std::move(price));
  return changed;
}

/// Saves, prices and starts sending in one go, so that a client that hangs up cannot leave a saved
/// price unsent. Blocks.
Answer keep_and_send(const ServerState& state, const ManualBody& body,
                     const pms::TransferScope& scope) {
  // The old list is read and the new one written inside one edit, so the cells are applied to the
  // document as it is at that moment.
  const auto saved = state.shared.edit_document([&](shared::Doc& doc) {
    doc.manual_prices = with_cells(doc.manual_prices, body, state.clock);
    return shared::EditResult();
  });
  if (!saved) return std::unexpected(report_failure("setting prices by hand", saved.error()));
  const auto set =
      std::ranges::count_if(body.cells, [](auto& cell) { return cell.price.has_value(); });
  BV_INFO("prices set by hand", {"house", body.house}, {"cells", body.cells.size()}, {"set", set},
          {"reset", std::ssize(body.cells) - set});

  // The prices are in the document by now, so an error answered from here on does not mean that
  // they were lost.
  if (const auto priced = state.engine.reprice_latest(state.settings); !priced) {
    return std::unexpected(report_failure("pricing with the prices set by hand", priced.error()));
  }
  // Follows the repricing, so whoever reacts to the new revision finds prices that already include
  // the cells.
  state.signals.change_revision.bump();
  const auto settings = state.settings.snapshot();
  status::recompute(state.signals, state.store, *settings, state.clock);

  // The two answers let the client tell prices that were merely kept from prices that are on their
  // way to the hotel system.
  if (!pms::transfer_ready(*settings)) return ack("saved");
  state.transfers.send_hand_prices(scope);
  return ack("sending");
}

Task<Answer> set_hand_prices(const ServerState& state, const Request& request) {
  const auto body = BV_CO_TRY(read_body<ManualBody>(request.body, "not a price change"));
  const auto scope = BV_CO_TRY(check(body, *state.settings.snapshot(), state.clock.today()));
  // Two layers of failure come back: `ended` is an error when the blocking work threw, and
  // otherwise holds the answer of keep_and_send, which may be an error of its own.
  auto ended = co_await runtime::catching(
      runtime::blocking([&] { return keep_and_send(state, body, scope); }));
  if (!ended) co_return std::unexpected(report_failure("setting prices by hand", ended.error()));
  co_return *std::move(ended);
}

}  // namespace

void add_price_routes(Routes& routes) {
  routes.post("/api/override", Takes::kBytes, set_override);
  routes.post("/api/prices/manual", Takes::kBytes, set_hand_prices);
}

}  // namespace belvora::server
